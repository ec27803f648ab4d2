#pragma once

#include "store/Json.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The data folder: "NotchDataDir" from the standard defaults (a leading "~" expanded), else
// Tolvane in the XDG data home. Resolved once per process and created on demand.
namespace DataDirectory {
QString path();
QString defaultDataFolder();
// Resolves again on the next call; for tests that give each case its own folder.
void resetForTesting();
} // namespace DataDirectory

// Whole-file read; nothing when the file is missing, not permitted or a folder.
std::optional<QByteArray> readFileBytes(const QString &path);
// Atomic replace (a temporary file in the same folder, then rename). Does not create folders.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// Copies an undecodable file to <path>.unreadable-<seconds> and logs the line that names the copy.
void keepUnreadableCopy(const QString &path, const QString &reason);

// Load and save in the shared JSON convention. Loads copy an undecodable file aside and log it.
// The decode halves take bytes already read from `path` (nothing when it could not be read).
template<class T>
std::optional<T> decodeLoaded(const QString &path, const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    QString error;
    auto value = decodeRecord<T>(*bytes, error);
    if (!value)
        keepUnreadableCopy(path, error);
    return value;
}

template<class T>
std::optional<QList<T>> decodeLoadedArray(const QString &path, const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    QString error;
    auto value = decodeRecordList<T>(*bytes, error);
    if (!value)
        keepUnreadableCopy(path, error);
    return value;
}

template<class T>
std::optional<T> loadJSON(const QString &file, const QString &folder)
{
    const QString path = folder + QLatin1Char('/') + file;
    return decodeLoaded<T>(path, readFileBytes(path));
}

template<class T>
std::optional<QList<T>> loadJSONArray(const QString &file, const QString &folder)
{
    const QString path = folder + QLatin1Char('/') + file;
    return decodeLoadedArray<T>(path, readFileBytes(path));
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
// process share the first one.
class DataFolderLock final
{
public:
    DataFolderLock();
    ~DataFolderLock();
    // While this process holds the lock: a number of this holding, different from every earlier
    // one. 0 when it does not hold it (or the folder could not be locked).
    static quint64 heldSession();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;
};
