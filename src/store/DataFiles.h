#pragma once

#include "platform/PlainFiles.h"
#include "store/Json.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The data folder: "NotchDataDir" from the standard defaults (a leading "~" expanded), else
// Tolvane in the XDG data home. Only an entry (the app, the command, the tool server) resolves
// it, once, and hands it down to what it builds. Resolving creates nothing: each writer creates
// the folder it writes in.
namespace DataDirectory {
QString resolve();
QString defaultDataFolder();
} // namespace DataDirectory

// writeFileAtomically for a file of the data folder, creating its folder first when it is missing: the
// getters of data-folder paths create nothing, the save does. Bytes past maxDataFileBytes, which
// no reader would take, are refused before anything is written.
bool writeDataFile(const QString &path, const QByteArray &bytes, QString *error = nullptr, bool ownerOnly = false);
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
class DataFolderLock final
{
public:
    static void lockFolder(const QString &dataFolder);

    DataFolderLock();
    ~DataFolderLock();
    // While this process holds the lock: a number of this holding, different from every earlier
    // one. 0 when it does not hold it (or the folder could not be locked).
    static quint64 heldSession();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;
};
