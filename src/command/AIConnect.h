#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// Lets the person's AI clients use the notch: installs the `notch` script, registers the tool
// server with the Claude app and Codex, and puts a marked instruction block into the files that
// Claude Code and Codex read. Every path hangs off the AI home, so tests point it elsewhere.
// Main thread only; the client files are read only when refreshed.
class AIConnect final : public QObject
{
    Q_OBJECT

public:
    enum class Target { claudeApp, claudeCode, codex };
    enum class Status { missing, off, on, byHand };

    static constexpr double kAnnouncementSeconds = 12;

    static const QList<Target> &targets();
    static QString rawValue(Target target);

    explicit AIConnect(QObject *parent = nullptr);

    QMap<Target, Status> statuses() const { return m_statuses; }
    // A target not refreshed yet counts as missing.
    Status status(Target target) const { return m_statuses.value(target, Status::missing); }
    bool hasCommand() const { return m_hasCommand; }
    std::optional<QString> problem() const { return m_problem; }
    QDateTime lastRefresh() const { return m_lastRefresh; }

    bool isConnected() const;
    bool anyClientFound() const;

    void refresh();
    void connect();
    void disconnect();
    void copyInstructions();
    void repairAtLaunch();
    // Once per settings store ("aiConnectAnnounced", written when it is scheduled): after the
    // delay, `show` gets the notice (shown for kAnnouncementSeconds in the normal tone) unless
    // this model or `model` is gone by then.
    using AnnouncementShow = std::function<void(const QString &text)>;
    void announceIfNeeded(QObject *model, double delaySeconds, AnnouncementShow show);
    Status checkStatus(Target target) const;

    // The files written for the clients.
    static QString home();
    static QString scriptPath();
    static QString claudeConfigPath();
    static QString codexConfigPath();
    static QString fileURL(Target target);
    static QString clientFolder(Target target);

    QString executablePath() const;
    QString scriptText() const { return scriptText(executablePath()); }
    static QString scriptText(const QString &executablePath);
    // The executable path of a script in exactly the form scriptText writes, else nothing.
    static std::optional<QString> scriptExecutable(const QString &text);
    static QString shellQuoted(const QString &text);
    static QString tomlBasicString(const QString &text);
    static QString codexSection(const QString &scriptFile);
    static QString instructionText();
    static QString blockText();

    static QString writeBlock(const QString &text, const std::optional<QString> &block);
    // A begin marker with an end marker after it.
    static bool hasMarkedBlock(const QString &text);
    static QString editCodexConfig(const QString &text, bool on, const QString &scriptFile);

    bool installCommand(QString *error);
    bool setEntry(Target target, bool on, QString *error);
    bool setCodexEntry(bool on, QString *error);
    static std::optional<QJsonObject> readClaudeConfig();
    bool commandIsOurs() const;
    static bool hasCodexEntry();
    static bool hasLegacyEntries();
    static bool stillMentioned();

    // Seams for the app and tests: the executable the script runs, where the instructions are
    // copied to, and whether the app runs from an installed place (repair at launch needs it).
    void setExecutablePath(const QString &path) { m_executablePath = path; }
    void setPasteboardWriter(std::function<void(const QString &)> writer) { m_pasteboard = std::move(writer); }
    void setInstalledCheck(std::function<bool()> check) { m_isInstalled = std::move(check); }

    static bool isInstalledLocation(const QString &executable);

signals:
    void statusesChanged();
    void hasCommandChanged();
    void problemChanged();

private:
    void setProblem(const std::optional<QString> &problem);
    void setHasCommand(bool value);
    bool setInstructionFile(Target target, bool on, QString *error);
    bool setClaudeAppEntry(bool on, QString *error);

    QMap<Target, Status> m_statuses;
    bool m_hasCommand = false;
    std::optional<QString> m_problem;
    QDateTime m_lastRefresh;
    QString m_executablePath;
    std::function<void(const QString &)> m_pasteboard;
    std::function<bool()> m_isInstalled;
};

inline constexpr const char *kTolvaneBeginMarker = "<!-- Tolvane: begin -->";
inline constexpr const char *kTolvaneEndMarker = "<!-- Tolvane: end -->";
