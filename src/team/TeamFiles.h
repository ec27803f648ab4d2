#pragma once

#include <QByteArray>
#include <QString>

// The room's files in the chat folder are the person's alone: the folder is 0700, the inbox,
// answer and log files 0600, and a file another process reads is replaced in one rename.
namespace TeamFiles {

// Makes the folder (and its parents) and narrows it to its owner; false when it cannot be made.
bool makePrivateFolder(const QString &folder);
// Writes the bytes to a new 0600 file beside `path` and renames it over `path`.
bool writePrivateFile(const QString &path, const QByteArray &bytes);
// Appends to a 0600 log; past `limit` bytes the oldest whole entries (starting "--- ") go.
void appendToLog(const QString &path, const QByteArray &entry, qint64 limit = 1024 * 1024);

} // namespace TeamFiles
