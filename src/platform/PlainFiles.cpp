#include "platform/PlainFiles.h"

#include "platform/Clock.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString notRegularProblem()
{
    return QStringLiteral("it is not a regular file, so it is left as it is");
}

QString tooBigProblem()
{
    return QStringLiteral("it is larger than 64 MiB, so it is left as it is");
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What stat says of a file that is there but must not be opened, or nothing when it may be.
std::optional<QString> statProblem(const struct stat &info)
{
    if (!S_ISREG(info.st_mode))
        return notRegularProblem();
    if (info.st_size > maxDataFileBytes)
        return tooBigProblem();
    return std::nullopt;
}

} // namespace

DataFileRead readDataFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info{};
    if (::stat(name.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        return {std::nullopt, errnoText(errno)};
    }
    // A pipe or a device is never opened: opening a pipe blocks until someone writes to it.
    if (const auto problem = statProblem(info))
        return {std::nullopt, *problem};
    // Non-blocking all the same: the path may have become a pipe since the stat.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        return {std::nullopt, errnoText(errno)};
    }
    DataFileRead read;
    if (::fstat(fd, &info) != 0) {
        read.problem = errnoText(errno);
    } else if (const auto problem = statProblem(info)) {
        read.problem = *problem;
    } else {
        // Read straight into the bytes, with room for the size stat gave and a little more (the
        // file may grow while it is read; the end is where read() gives nothing).
        QByteArray bytes;
        qsizetype size = 0;
        while (true) {
            if (bytes.size() - size < 4096)
                bytes.resize(std::min<qsizetype>(std::max<qsizetype>(size * 2, static_cast<qsizetype>(info.st_size) + 4096),
                                                 maxDataFileBytes + 1));
            const ssize_t n = ::read(fd, bytes.data() + size, static_cast<size_t>(bytes.size() - size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                read.problem = errnoText(errno);
                break;
            }
            if (n == 0) {
                bytes.truncate(size);
                read.bytes = std::move(bytes);
                break;
            }
            size += n;
            if (size > maxDataFileBytes) {
                read.problem = tooBigProblem();
                break;
            }
        }
    }
    ::close(fd);
    return read;
}

std::optional<QByteArray> readFileBytes(const QString &path)
{
    return readDataFile(path).bytes;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error, bool ownerOnly)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // Unbuffered, so a write that fails (a full disk, a size limit) says so here; a buffered one
    // fails only in the flush at commit, which then still puts the short file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

namespace {

// A copy of `path` that already holds exactly these bytes.
std::optional<QString> existingCopy(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    const QFileInfoList copies = target.dir().entryInfoList({target.fileName() + QStringLiteral(".unreadable-*")},
                                                            QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &copy : copies) {
        if (copy.size() != bytes.size())
            continue;
        if (readFileBytes(copy.filePath()) == bytes)
            return copy.filePath();
    }
    return std::nullopt;
}

// Writes the bytes to a name no file has yet: 0, else the error (nothing is left behind).
int writeNewFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    int error = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        data += n;
        left -= n;
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlink(name.constData());
    return error;
}

} // namespace

bool keepUnreadableCopy(const QString &path, const QByteArray &bytes, const QString &reason)
{
    const QString name = QFileInfo(path).fileName();
    if (const auto copy = existingCopy(path, bytes)) {
        logLine(QStringLiteral("could not read %1, a copy is kept at %2: %3").arg(name, *copy, reason));
        return true;
    }
    const QString base = path + QStringLiteral(".unreadable-")
        + QString::number(Clock::instance().now().toSecsSinceEpoch());
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString copy = attempt == 1 ? base : base + QLatin1Char('-') + QString::number(attempt);
        const int error = writeNewFile(copy, bytes);
        if (error == 0) {
            logLine(QStringLiteral("could not read %1, kept a copy at %2: %3").arg(name, copy, reason));
            return true;
        }
        if (error != EEXIST)
            break;
    }
    logLine(QStringLiteral("could not read %1 and could not keep a copy of it, so it is left as it is: %2")
                .arg(name, reason));
    return false;
}

