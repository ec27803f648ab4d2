#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The rules every file of ours is read and written by (the data files and the settings): only a
// regular file, or a link to one, is read, never one past the size cap, and never in a way that
// blocks; a write replaces the file atomically; bytes that cannot be read are copied aside
// before anything replaces them.

// Data files past this size are not read: no store keeps that much, and reading one whole would
// cost its size in memory at every start of a command.
inline constexpr qint64 maxDataFileBytes = 64 * 1024 * 1024;

// One read of a data file. `bytes` holds the whole file when it is a regular file within the size
// cap that we may read. `problem` says why a file that is there was not read (a folder, a pipe or
// a device, no permission, too big); such a file is reported and never written over. Both are
// empty when the file is missing. A pipe or a device is never opened, so a read never blocks.
struct DataFileRead
{
    std::optional<QByteArray> bytes;
    QString problem;
};
DataFileRead readDataFile(const QString &path);

// Whole-file read through readDataFile; nothing when the file is missing or was not read.
std::optional<QByteArray> readFileBytes(const QString &path);
// Atomic replace (a temporary file in the same folder, then rename). Does not create folders.
// With `ownerOnly` the file is readable by its owner alone (0600) before any byte is written.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                         bool ownerOnly = false);
// Keeps bytes of `path` that did not decode in <path>.unreadable-<seconds> (then -<seconds>-2 and
// so on, so no copy is ever replaced), unless a copy already holds these very bytes, and logs the
// line that names the copy. False when no copy holds them: the file must then not be replaced.
bool keepUnreadableCopy(const QString &path, const QByteArray &bytes, const QString &reason);
