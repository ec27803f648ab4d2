#pragma once

#include "platform/PlainFiles.h"
#include "store/Json.h"
#include "store/SaveContext.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The data folder: "NotchDataDir" from the standard defaults (a leading "~" expanded), else
// Tolvane in the XDG data home. Only an entry (the app, the command, the tool server) resolves
// it, once, and hands it down to what it builds. Resolving creates nothing: each writer creates
// the folder it writes in.
namespace DataDirectory {
QString resolve();
QString defaultDataFolder();
} // namespace DataDirectory

// Why the data folder cannot be used: its path names a file, passes through one, or may not be
// entered. Nothing when it is a folder, or is missing (the first save makes it).
std::optional<QString> dataFolderProblem(const QString &folder);

// Makes the folder and its missing parents, each readable by its owner alone (0700) whatever the
// umask. True when it is a folder now.
bool makeDataFolder(const QString &folder);

// Replaces a file of the data folder whole, in one step (a reader sees the old bytes or the new),
// creating its folder first when it is missing: the getters of data-folder paths create nothing,
// the save does. The file is its owner's alone (0600) whatever the umask, and a link in its place
// is replaced by the file, never written through (the log says so). Bytes past maxDataFileBytes,
// which no reader would take, are refused before anything is written.
bool writeDataFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// A save interrupted between writing its temporary file (<path>.XXXXXX, six letters) and the
// rename leaves that file behind; the data files' saves remove those a minute old, which belong
// to no save still running.
void removeStaleTemporaries(const QString &path);

// Load and save in the shared JSON convention. Loads copy an undecodable file aside and log it.
template<class T>
std::optional<T> loadJSON(const QString &file, const QString &folder)
{
    const QString path = folder + QLatin1Char('/') + file;
    const auto bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    QString error;
    auto value = decodeRecord<T>(*bytes, error);
    if (!value)
        keepUnreadableCopy(path, *bytes, error);
    return value;
}

template<class T>
std::optional<QList<T>> loadJSONArray(const QString &file, const QString &folder)
{
    const QString path = folder + QLatin1Char('/') + file;
    const auto bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    QString error;
    auto value = decodeRecordList<T>(*bytes, error);
    if (!value)
        keepUnreadableCopy(path, *bytes, error);
    return value;
}

std::optional<QByteArray> saveJSONBytes(const QByteArray &bytes, const QString &file, const QString &folder);

template<class T>
std::optional<QByteArray> saveJSON(const T &value, const QString &file, const QString &folder)
{
    return saveJSONBytes(encodeRecord(value), file, folder);
}

template<class T>
std::optional<QByteArray> saveJSONArray(const QList<T> &list, const QString &file, const QString &folder)
{
    return saveJSONBytes(encodeRecordList(list), file, folder);
}

// An advisory lock (flock) on the data folder, held for the few milliseconds of one
// read-change-write, so two processes never lose each other's change. Nested locks in one
// process share the first one, so the lock is the process's own: its entry names the folder
// once (`lockFolder`). Taking it creates the folder, since a writer holds it.
//
// Reads need no lock: every file is replaced whole. A writer waits for the lock at most
// `giveUpMs`; once it has waited `momentMs` it tells the waiting reporter who holds the lock.
// The app's own thread never waits (a lock made with the app's SaveContext): it tries once,
// touching no disk, and its saves try again later. A lock that is not held says why in
// failure(); nothing may be written then.
class DataFolderLock final
{
public:
    static constexpr int momentMs = 1000;
    static constexpr int giveUpMs = 10000;

    static void lockFolder(const QString &dataFolder);
    // A lock only tried once (the app's writer, whose saves try again later).
    struct Tried
    {
    };
    explicit DataFolderLock(Tried);
    // As the stores of that context take it: only tried, making nothing, for the app's; waited
    // for as bounded for the others.
    explicit DataFolderLock(const SaveContext &saving);
    // Gets "Waiting for the data folder: <holder> is using it." once a writer has waited a
    // moment (a command prints it).
    static void setWaitingReporter(std::function<void(const QString &)> reporter);
    // Who holds the lock on the folder now, as "process 1234 (notch)", from /proc/locks and the
    // processes' open descriptors; a process that holds it through a descriptor inherited from
    // the one that took it says so; "another process" when that cannot be known.
    static QString holder(const QString &dataFolder);

    // Waited for at most giveUpMs (a command, a request on the app's writer, the app's last
    // save at quit, when nothing is left to answer).
    DataFolderLock();
    ~DataFolderLock();
    bool held() const { return m_held; }
    // Why the lock is not held, as the end of a sentence ("the data folder is in use by process
    // 1234 (notch)"); empty while held.
    const QString &failure() const { return m_failure; }
    // Not held because another process has it (a later try may get it).
    bool busy() const { return m_busy; }

    // While this process holds the lock: a number of this holding, different from every earlier
    // one. 0 when it does not hold it (or the folder could not be locked).
    static quint64 heldSession();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

private:
    enum class Wait { bounded, tried, triedMakingNothing };
    explicit DataFolderLock(Wait wait);

    bool m_held = false;
    bool m_busy = false;
    QString m_failure;
};
