#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The tray's file tools: they read their inputs, never change them, and write every output
// into the output folder (made when missing) under a free name, created exclusively so parallel tools never
// overwrite one another. They run off the main thread; callers hand results back.
namespace TrayTools {

// "NotchTrayOutput" taken literally, else the person's Downloads folder; looked up on each use.
QString outputFolder();

enum class Kind { other, picture, video };
// Judged from the extension alone.
Kind kindOf(const QString &path);

// One input: its name without extension; several: "Tray " and the date as "d MMM HH.mm".
QString zipBaseName(const QList<QUrl> &inputs, const QDateTime &now);
// Writes the archive (one input at its top level; several in one folder named after the
// archive, names made unique) and returns its path; nothing on any failure, with no partial
// archive left behind.
std::optional<QString> zip(const QList<QUrl> &inputs, const QString &folder, const QDateTime &now);

// Pictures re-encoded with the longer side limited to `maxSide` (0: their own size), named
// "<base><suffix>.<ext>"; the written paths in input order (unreadable inputs skipped).
QStringList reencodeImages(const QList<QUrl> &inputs, int maxSide, const QString &suffix, const QByteArray &format,
                           int quality, const QString &folder);

// Videos converted to MPEG-4 by ffmpeg (run through the process runner, never overwriting):
// the written paths in input order; a failed one leaves nothing behind. Blocks: call it off
// the main thread.
QStringList convertVideos(const QList<QUrl> &inputs, const QString &folder);

qint64 totalFileSize(const QList<QUrl> &files);
// "64% smaller", or nothing when the outputs are not smaller.
std::optional<QString> savingsText(const QList<QUrl> &inputs, const QList<QUrl> &outputs);

// Creates `name` in `folder` under the first free name, exclusively (O_EXCL), and returns the
// path of the new empty file; nothing when it cannot be created.
std::optional<QString> createUnique(const QString &folder, const QString &name);

} // namespace TrayTools
