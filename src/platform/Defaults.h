#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

// User defaults: a settings file per domain, with "-Key value" launch pairs read first and never
// saved. The standard domain is $XDG_CONFIG_HOME/Tolvane/Ombrel.conf; a suite named N is
// $XDG_CONFIG_HOME/Tolvane/N.conf. Lists and dictionaries are kept as JSON text so that an empty
// list, a one-item list and a plain text read back as what was written.
//
// The file is read and written by the rules of the data files (PlainFiles): only a regular file,
// or a link to one, is used; anything else (a pipe, a device, a folder) is never opened, and the
// settings then live in memory for this process and the file is left as it is. Bytes that would
// not read back as written (NUL bytes, text that is not UTF-8, a cut-off file), and lines QSettings
// would drop in a rewrite (comments, lines without "="), are copied aside before the file is
// written again; when no copy can be kept, the file is left as it is too. A file that cannot be
// written (a link into a missing folder) is said once in the log; changes then last the run.
class Defaults final
{
public:
    static Defaults &standard();
    // The settings suite: named by the standard key "NotchDefaultsSuite", else the standard domain.
    static Defaults &suite();

    // Takes the "-Key value" pairs of the command line; call once, before the first read.
    static void setLaunchArguments(const QStringList &arguments);
    static QStringList launchArguments();
    // Forgets every domain and the launch pairs, so a test can point XDG_CONFIG_HOME elsewhere.
    static void resetForTesting();

    explicit Defaults(const QString &filePath);
    ~Defaults();
    Defaults(const Defaults &) = delete;
    Defaults &operator=(const Defaults &) = delete;

    QString filePath() const { return m_path; }

    bool contains(const QString &key) const;
    // Only a value that came as a launch argument; test hooks that change behaviour read this.
    std::optional<QString> launchArgument(const QString &key) const;
    // A launch argument read as a Boolean; false when absent.
    bool launchSwitch(const QString &key) const;

    std::optional<QString> string(const QString &key) const;
    // True for "YES", "true" (any case) or a non-zero number; false otherwise and when absent.
    bool boolean(const QString &key) const;
    std::optional<bool> optionalBoolean(const QString &key) const;
    std::optional<double> number(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    std::optional<QStringList> stringList(const QString &key) const;
    // A list or dictionary written with setJson (or a launch value that is JSON text).
    std::optional<QJsonValue> json(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setBoolean(const QString &key, bool value);
    void setNumber(const QString &key, double value);
    void setInteger(const QString &key, qint64 value);
    void setStringList(const QString &key, const QStringList &value);
    void setJson(const QString &key, const QJsonValue &value);
    void remove(const QString &key);

    // Reads changes another process wrote and writes ours out.
    void sync();

private:
    std::optional<QString> storedText(const QString &key) const;
    void storeText(const QString &key, const QString &text);
    // Whether the file may be read and written now (see above); false once the settings live in
    // memory.
    bool fileUsable();
    // From now on the settings live in memory and the file is left as it is.
    void leaveFile(const QString &problem);
    // Before a change is written: lines QSettings would drop are copied aside first. False when
    // no copy could be kept; the file is then left as it is.
    bool rewriteKeepsFile();
    // Syncs, and says once when the file cannot be written (a link into a missing folder, say).
    void writeOut();

    QString m_path;
    std::unique_ptr<QSettings> m_settings;
    // The settings while the file is not used.
    QMap<QString, QString> m_memory;
    // The file's bytes when they were last found fit to read and write.
    std::optional<QByteArray> m_checked;
    // The bytes last found to lose no line in a rewrite, or copied aside.
    std::optional<QByteArray> m_rewriteChecked;
    bool m_saveFailed = false;
    bool m_leftFile = false;
};

// The folder that holds the settings files: $XDG_CONFIG_HOME/Tolvane.
QString defaultsFolder();

// The Boolean reading of a text: "YES" or "true" in any case, or a number other than 0.
bool textIsTrue(const QString &text);
