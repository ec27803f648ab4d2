#include "store/DataFiles.h"

#include "platform/LaunchHooks.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/WriteAll.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

QString DataDirectory::defaultDataFolder()
{
    return applicationSupportDir() + QStringLiteral("/Tolvane");
}

QString DataDirectory::resolve()
{
    const auto setting = LaunchHooks::dataFolder();
    if (setting && !setting->isEmpty())
        return QDir::cleanPath(QDir(expandTilde(*setting)).absolutePath());
    return defaultDataFolder();
}

std::optional<QString> dataFolderProblem(const QString &folder)
{
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return std::nullopt;
        if (error == ENOTDIR)
            return QStringLiteral("a file stands in its path");
        return QString::fromLocal8Bit(std::strerror(error));
    }
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("it is a file, not a folder");
    if (::access(QFile::encodeName(folder).constData(), R_OK | X_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return std::nullopt;
}

void removeStaleTemporaries(const QString &path)
{
    const QFileInfo target(path);
    const QString prefix = target.fileName();
    // <name>.XXXXXX with six ASCII letters, matched by hand: a name filter is a pattern
    // compiled at every save.
    const auto isTemporary = [&prefix](const QString &name) {
        if (name.size() != prefix.size() + 7 || !name.startsWith(prefix) || name.at(prefix.size()) != u'.')
            return false;
        return std::all_of(name.cbegin() + prefix.size() + 1, name.cend(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        });
    };
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList entries = target.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (!isTemporary(entry.fileName()) || entry.isSymLink())
            continue;
        if (entry.lastModified().toUTC() < cutoff && entry.ownerId() == ::geteuid())
            QFile::remove(entry.filePath());
    }
}

bool makeDataFolder(const QString &folder)
{
    // Each missing folder is made for its owner alone, whatever the umask: another user must not
    // be able to put a file, or a link, where a data file goes.
    const QString cleaned = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    for (QString at = cleaned; !at.isEmpty() && at != QLatin1String("/"); at = QFileInfo(at).path()) {
        struct stat info {};
        if (::lstat(QFile::encodeName(at).constData(), &info) == 0)
            break;
        missing.prepend(at);
    }
    for (const QString &at : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(at).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(cleaned).isDir();
}

namespace {

QString errnoSentence(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A temporary file beside `path` that no other file has: <name>.XXXXXX with six letters, which
// removeStaleTemporaries knows. Made for its owner alone.
int openTemporary(const QString &path, QByteArray &name)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const QByteArray base = QFile::encodeName(path) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = base;
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The bytes take the place of whatever is at `path` in one step: a new file, written whole and
// synced, renamed over it. A link there is replaced by the file itself and never written through,
// so a link another put in the folder cannot send a save onto a file of the person's elsewhere.
bool replaceWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    const auto fail = [error](int code) {
        if (error)
            *error = errnoSentence(code);
        return false;
    };
    QByteArray temporary;
    const int fd = openTemporary(path, temporary);
    if (fd < 0)
        return fail(errno);
    int failure = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    if (failure == 0 && !writeAll(fd, bytes))
        failure = errno;
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    const QByteArray target = QFile::encodeName(path);
    struct stat before {};
    const bool wasLink = ::lstat(target.constData(), &before) == 0 && S_ISLNK(before.st_mode);
    const QString linkedTo = wasLink ? QFile::symLinkTarget(path) : QString();
    if (failure == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.constData());
        return fail(failure);
    }
    if (wasLink)
        logLine(QStringLiteral("%1 was a link to %2: the save put the file itself in its place and left %2 as it was")
                    .arg(path, linkedTo));
    return true;
}

} // namespace

bool writeDataFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // Every reader refuses a file past the cap, so such a file is never written.
    if (bytes.size() > maxDataFileBytes) {
        if (error)
            *error = QStringLiteral("it would be larger than 64 MiB, so it is left as it is");
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!makeDataFolder(folder)) {
        if (error)
            *error = QStringLiteral("could not create the folder %1").arg(folder);
        return false;
    }
    return replaceWhole(path, bytes, error);
}

std::optional<QByteArray> saveJSONBytes(const QByteArray &bytes, const QString &file, const QString &folder)
{
    QString error;
    if (!writeDataFile(folder + QLatin1Char('/') + file, bytes, &error)) {
        logLine(QStringLiteral("could not save %1: %2").arg(file, error));
        return std::nullopt;
    }
    return bytes;
}

namespace {

std::mutex g_lockMutex;
int g_lockDepth = 0;
int g_lockFd = -1;
quint64 g_lockSessions = 0;
quint64 g_heldSession = 0;
QString g_lockFolder;
std::function<void(const QString &)> g_waitingReporter;

enum class Take { held, busy, failed };

// One try, under g_lockMutex: shares a holding of this process, else asks flock without waiting.
Take tryTake(QString &failure)
{
    if (g_lockDepth > 0) {
        ++g_lockDepth;
        return Take::held;
    }
    // Without a folder (a store used on its own) there is nothing to lock against.
    if (g_lockFolder.isEmpty()) {
        g_lockDepth = 1;
        return Take::held;
    }
    if (g_lockFd < 0) {
        // The folder was made (or not) before the mutex was taken: a disk that does not answer
        // must never hold up a thread that only waits for the mutex.
        const QByteArray folder = QFile::encodeName(g_lockFolder);
        g_lockFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (g_lockFd < 0) {
            const int error = errno;
            failure = QFileInfo(g_lockFolder).exists() && !QFileInfo(g_lockFolder).isDir()
                          ? QStringLiteral("the data folder %1 is a file, not a folder").arg(g_lockFolder)
                          : QStringLiteral("the data folder %1 could not be opened (%2)")
                                .arg(g_lockFolder, QString::fromLocal8Bit(std::strerror(error)));
            return Take::failed;
        }
    }
    int status = 0;
    while ((status = ::flock(g_lockFd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (status != 0) {
        const int error = errno;
        ::close(g_lockFd);
        g_lockFd = -1;
        if (error == EWOULDBLOCK)
            return Take::busy;
        failure = QStringLiteral("the data folder could not be locked (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
        return Take::failed;
    }
    g_lockDepth = 1;
    g_heldSession = ++g_lockSessions;
    return Take::held;
}

} // namespace

void DataFolderLock::lockFolder(const QString &dataFolder)
{
    std::lock_guard guard(g_lockMutex);
    g_lockFolder = dataFolder;
}

void DataFolderLock::setWaitingReporter(std::function<void(const QString &)> reporter)
{
    std::lock_guard guard(g_lockMutex);
    g_waitingReporter = std::move(reporter);
}

namespace {

QString processName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("process %1").arg(pid) : QStringLiteral("process %1 (%2)").arg(pid).arg(name);
}

// Whether the process has a descriptor open on the folder (a lock lives on as long as one does).
bool holdsFolderOpen(qint64 pid, const struct stat &folder)
{
    const QByteArray fds = QByteArrayLiteral("/proc/") + QByteArray::number(pid) + QByteArrayLiteral("/fd");
    DIR *listing = ::opendir(fds.constData());
    if (!listing)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(listing)) {
        struct stat open {};
        if (entry->d_name[0] == '.')
            continue;
        if (::fstatat(::dirfd(listing), entry->d_name, &open, 0) == 0 && S_ISDIR(open.st_mode) && open.st_dev == folder.st_dev
            && open.st_ino == folder.st_ino) {
            found = true;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

} // namespace

QString DataFolderLock::holder(const QString &dataFolder)
{
    const QString unknown = QStringLiteral("another process");
    struct stat folder {};
    if (::stat(QFile::encodeName(dataFolder).constData(), &folder) != 0)
        return unknown;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return unknown;
    // "1: FLOCK  ADVISORY  WRITE 1234 00:2a:5678 0 EOF": the device in hex, the inode in decimal.
    const QString device = QStringLiteral("%1:%2:%3")
                               .arg(major(folder.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(minor(folder.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(quint64(folder.st_ino));
    const QList<QByteArray> lines = locks.readAll().split('\n');
    qint64 locker = 0;
    for (const QByteArray &line : lines) {
        const QStringList fields = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A waiting lock's line starts with "->" after its number.
        if (fields.size() < 6 || fields.at(1) != QLatin1String("FLOCK") || fields.at(5) != device)
            continue;
        const qint64 pid = fields.at(4).toLongLong();
        if (pid <= 0 || pid == ::getpid())
            continue;
        locker = pid;
        break;
    }
    if (locker == 0)
        return unknown;
    // The lines name the process that took the lock; a child it started may hold it now through
    // the descriptor it inherited, the taker having ended.
    if (holdsFolderOpen(locker, folder))
        return processName(locker);
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : processes) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && pid != ::getpid() && holdsFolderOpen(pid, folder))
            return QStringLiteral("%1, which inherited the lock from process %2").arg(processName(pid)).arg(locker);
    }
    return QStringLiteral("a process that inherited the lock from process %1").arg(locker);
}

DataFolderLock::DataFolderLock()
    : DataFolderLock(Wait::bounded)
{
}

DataFolderLock::DataFolderLock(Tried)
    : DataFolderLock(Wait::tried)
{
}

DataFolderLock::DataFolderLock(const SaveContext &saving)
    : DataFolderLock(saving.onlyTriesLock() ? Wait::triedMakingNothing : Wait::bounded)
{
}

DataFolderLock::DataFolderLock(Wait wait)
{
    using namespace std::chrono;
    const auto start = steady_clock::now();
    bool told = false;
    // A writer makes the folder it locks; the app's own thread makes nothing (a stuck disk
    // would hold it up): a missing folder is then not locked, and its saves go to a writer that
    // makes it.
    const bool neverWaits = wait != Wait::bounded;
    if (wait != Wait::triedMakingNothing) {
        QString folder;
        {
            std::lock_guard guard(g_lockMutex);
            folder = g_lockFd < 0 && g_lockDepth == 0 ? g_lockFolder : QString();
        }
        if (!folder.isEmpty() && !QFileInfo::exists(folder))
            makeDataFolder(folder);
    }
    for (;;) {
        QString failure;
        std::function<void(const QString &)> reporter;
        QString folder;
        {
            std::lock_guard guard(g_lockMutex);
            const Take take = tryTake(failure);
            if (take == Take::held) {
                m_held = true;
                return;
            }
            if (take == Take::failed) {
                m_failure = failure;
                return;
            }
            reporter = g_waitingReporter;
            folder = g_lockFolder;
        }
        const auto waited = duration_cast<milliseconds>(steady_clock::now() - start).count();
        if (neverWaits || waited >= giveUpMs) {
            m_busy = true;
            m_failure = neverWaits ? QStringLiteral("the data folder is in use by %1").arg(holder(folder))
                                   : QStringLiteral("the data folder has been in use by %1 for over %2 seconds")
                                         .arg(holder(folder))
                                         .arg(giveUpMs / 1000);
            return;
        }
        if (!told && waited >= momentMs) {
            told = true;
            // A command says it to the person; elsewhere the log has it.
            if (reporter)
                reporter(QStringLiteral("Waiting for the data folder: %1 is using it.").arg(holder(folder)));
            else
                logLine(QStringLiteral("waiting for the data folder's lock, held by %1").arg(holder(folder)));
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
}

quint64 DataFolderLock::heldSession()
{
    std::lock_guard guard(g_lockMutex);
    return g_heldSession;
}

DataFolderLock::~DataFolderLock()
{
    if (!m_held)
        return;
    std::lock_guard guard(g_lockMutex);
    if (--g_lockDepth > 0)
        return;
    g_heldSession = 0;
    if (g_lockFd >= 0) {
        ::flock(g_lockFd, LOCK_UN);
        ::close(g_lockFd);
        g_lockFd = -1;
    }
}
