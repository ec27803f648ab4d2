/*
 * Creates owner-only folders and files, replaces files whole and keeps a log under a size limit.
 * appendToLog() adds to the end while there is room and otherwise rewrites the trimmed log through
 * writePrivateFile().
 */
#include "team/TeamFiles.h"

#include "platform/WriteAll.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TeamFiles {

bool makePrivateFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    return ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
}

bool writePrivateFile(const QString &path, const QByteArray &bytes)
{
    const QString temporary = path + QStringLiteral(".tmp-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray tmp = QFile::encodeName(temporary);
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes);
    // close() comes first in the test so that the descriptor is closed even after a failed write.
    // An error it reports also stops the rename, and the old file stays as it was.
    if (::close(fd) != 0 || !written || ::rename(tmp.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(tmp.constData());
        return false;
    }
    return true;
}

void appendToLog(const QString &path, const QByteArray &entry, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    const QFileInfo info(path);
    if (info.exists() && info.size() + entry.size() > limit) {
        QFile in(path);
        QByteArray kept = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        in.close();
        kept += entry;
        // Whole entries go from the front until the rest fits.
        qsizetype cut = 0;
        // With a limit of 100, 130 bytes and entries at 0, 20 and 50, cut moves to 20 (110 left),
        // then to 50 (80 left, which fits). When no further entry start is found, the last `limit`
        // bytes are kept.
        while (kept.size() - cut > limit) {
            const qsizetype next = kept.indexOf("\n--- ", cut + 1);
            if (next < 0) {
                cut = kept.size() - limit;
                break;
            }
            cut = next + 1;
        }
        writePrivateFile(path, kept.mid(cut));
        return;
    }
    // The mode counts only when open() creates the file; the fchmod after it narrows a log that
    // already existed.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    writeAll(fd, entry);
    ::close(fd);
}

} // namespace TeamFiles
