#include "command/ConfinementLimits.h"

#include "platform/LaunchHooks.h"
#include "platform/Paths.h"
#include "platform/PlainFiles.h"
#include "platform/UserManager.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <linux/magic.h>
#include <linux/nsfs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

namespace ConfinementLimits {

namespace {

constexpr qint64 mb = qint64(1) << 20;

// The count of "Key:  N kB" in a /proc status text, in bytes.
qint64 statusBytes(const char *text, const char *key)
{
    const char *at = std::strstr(text, key);
    if (!at)
        return 0;
    return std::strtoll(at + std::strlen(key), nullptr, 10) * 1024;
}

bool numeric(const char *name)
{
    if (!*name)
        return false;
    for (const char *c = name; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

} // namespace

qint64 sharedMemory()
{
    if (const qint64 given = LaunchHooks::confineMemory(); given > 0)
        return given;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page <= 0)
        return memoryInAll;
    return std::min(memoryInAll, qint64(pages) * page / 4);
}

Caps inAll()
{
    Caps caps;
    caps.memory = sharedMemory();
    caps.processes = processesInAll;
    const qint64 folder = LaunchHooks::confineFolderBytes();
    caps.folder = folder > 0 ? folder : folderBytes;
    // Told apart from the private folder it stands in by its size.
    caps.caches = folder > 0 ? folder * 4 : cacheBytes;
    return caps;
}

Caps perRun()
{
    Caps caps = inAll();
    caps.memory /= runsAtOnce;
    caps.processes = caps.processes / runsAtOnce - processesOutside;
    return caps;
}

namespace {

// The run's scope, in its slice, in the folder of the manager's own group: that folder.
QByteArray managerFolder(QByteArray scopeFolder)
{
    for (int up = 0; up < 2 && scopeFolder.lastIndexOf('/') > 0; ++up)
        scopeFolder.truncate(scopeFolder.lastIndexOf('/'));
    return scopeFolder;
}

// The decision that the manager's groups hold nothing: the folder it makes them in and that
// folder's inode, which stays while the manager runs and is new with a manager started again.
QString cannotHoldFile()
{
    const QString folder = lockFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/manager-cannot-hold");
}

QByteArray folderIdentity(const QByteArray &folder)
{
    struct stat info{};
    if (folder.isEmpty() || ::stat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    return folder + '\n' + QByteArray::number(quint64(info.st_dev)) + ' ' + QByteArray::number(quint64(info.st_ino)) + '\n';
}

bool knownToHoldNothing()
{
    const QString file = cannotHoldFile();
    const std::optional<QByteArray> kept = file.isEmpty() ? std::nullopt : readFileBytes(file);
    if (!kept)
        return false;
    const QByteArray folder = kept->left(kept->indexOf('\n'));
    return !folder.isEmpty() && folderIdentity(folder) == *kept;
}

// `folder` is the folder of the manager's own group.
void keepHoldsNothing(const QByteArray &folder)
{
    const QByteArray identity = folderIdentity(folder);
    const QString file = cannotHoldFile();
    if (!identity.isEmpty() && !file.isEmpty())
        writeFileAtomically(file, identity, nullptr, true);
}

} // namespace

std::optional<Grouped> groupRun(pid_t keeper, std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    if (knownToHoldNothing())
        return std::nullopt;
    // A manager that is slow to answer costs the run at most this.
    const Clock::time_point until = std::min(deadline, Clock::now() + std::chrono::seconds(2));
    const Caps all = inAll();
    UserManager::Scope scope;
    scope.slice = QStringLiteral("ombrel_confined.slice");
    scope.sliceDescription = QStringLiteral("Commands that Ombrel's agents run without asking");
    scope.memoryMax = quint64(all.memory);
    scope.tasksMax = quint64(all.processes);
    // Unique while the keeper lives; a scope goes once it holds no process.
    scope.name = QStringLiteral("ombrel-run-%1-%2.scope").arg(keeper).arg(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count());
    scope.description = QStringLiteral("A command an agent runs without asking");
    scope.pid = keeper;
    scope.couldHold = [keeper](const QString &managerGroup) { return ControlGroups::couldHold(keeper, managerGroup); };
    scope.milliseconds = int(std::max<qint64>(1, std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count()));
    const UserManager::Started started = UserManager::startScope(scope);
    // Nor will it put the next run's keeper, started from the same place, in a group.
    if (!started.unplacedIn.isEmpty()) {
        keepHoldsNothing(ControlGroups::folderOf(started.unplacedIn));
        return std::nullopt;
    }
    const QString &path = started.group;
    if (path.isEmpty())
        return std::nullopt;
    for (;;) {
        const ControlGroups::Placement placement = ControlGroups::placementOf(keeper, path);
        if (placement.memory && placement.pids) {
            const ControlGroups::Group group{*placement.memory, *placement.pids};
            // Only limits the kernel really holds stand in for the watch's shares.
            const qint64 memory = ControlGroups::memoryLimit(group);
            const qint64 processes = ControlGroups::processLimit(group);
            if (memory <= 0 || memory > all.memory || processes <= 0 || processes > all.processes) {
                keepHoldsNothing(managerFolder(group.pids.path));
                return std::nullopt;
            }
            if (ControlGroups::memoryKills(group) != 0 || ControlGroups::refusedForks(group) != 0)
                return std::nullopt;
            Caps caps = all;
            caps.memory = memory;
            caps.processes = int(processes);
            return Grouped{group, caps};
        }
        // Moved into its scope, where a controller has no group of it: that will not change.
        if (placement.placed) {
            keepHoldsNothing(managerFolder(placement.anyFolder));
            return std::nullopt;
        }
        if (Clock::now() >= until)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

namespace {

// Whether the sandbox's first process is in a user namespace of its own yet, made below the one
// that owns its mounts; nothing when its namespaces cannot be read (it is gone).
std::optional<bool> inOwnUserNamespace(pid_t sandbox)
{
    const QByteArray ns = "/proc/" + QByteArray::number(sandbox) + "/ns/";
    struct stat own{};
    if (::stat((ns + "user").constData(), &own) != 0)
        return std::nullopt;
    const int mounts = ::open((ns + "mnt").constData(), O_RDONLY | O_CLOEXEC);
    if (mounts < 0)
        return std::nullopt;
    const int owner = ::ioctl(mounts, NS_GET_USERNS);
    ::close(mounts);
    if (owner < 0)
        return std::nullopt;
    struct stat owners{};
    const bool known = ::fstat(owner, &owners) == 0;
    ::close(owner);
    if (!known)
        return std::nullopt;
    return own.st_dev != owners.st_dev || own.st_ino != owners.st_ino;
}

} // namespace

namespace {

// Since Linux 5.14 the limit on a user's processes is counted per user namespace; before, it
// counted all of the user's processes wherever they ran, and set on a run it would refuse the
// run's forks for the user's other processes.
bool countedPerNamespace()
{
    struct utsname system{};
    if (::uname(&system) != 0)
        return false;
    int major = 0;
    int minor = 0;
    return std::sscanf(system.release, "%d.%d", &major, &minor) == 2 && (major > 5 || (major == 5 && minor >= 14));
}

} // namespace

QString holdProcesses(pid_t sandbox, int processes, std::chrono::steady_clock::time_point deadline)
{
    static const bool perNamespace = countedPerNamespace();
    if (::geteuid() == 0 || !perNamespace)
        return {};
    for (;;) {
        const std::optional<bool> own = inOwnUserNamespace(sandbox);
        if (!own)
            return QStringLiteral("the cap on its processes could not be set: its namespaces could not be read (%1)")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (*own)
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            return QStringLiteral("the cap on its processes could not be set: bubblewrap made no user namespace of the command's own in time");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    struct rlimit limit{};
    if (::prlimit(sandbox, RLIMIT_NPROC, nullptr, &limit) != 0)
        return QStringLiteral("the cap on its processes could not be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // Nor may the command raise it again: the hard limit is lowered too.
    const rlim_t cap = std::min<rlim_t>(rlim_t(std::max(1, processes)), limit.rlim_max);
    limit.rlim_cur = cap;
    limit.rlim_max = cap;
    if (::prlimit(sandbox, RLIMIT_NPROC, &limit, nullptr) != 0)
        return QStringLiteral("the cap on its processes could not be set (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

QString lockFolder(QString *problem)
{
    // In a folder of this user's alone: another's can't hold its locks, nor be taken first.
    QString why;
    const QString runtime = privateRuntimeDir(&why);
    if (runtime.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("the folder of its locks, %1").arg(why);
        return {};
    }
    const QString folder = runtime + QStringLiteral("/ombrel-confine");
    if (ownFolder(folder, &why).isEmpty()) {
        if (problem)
            *problem = QStringLiteral("the folder of its locks, %1, %2").arg(folder, why);
        return {};
    }
    const QByteArray path = QFile::encodeName(folder);
    if (::access(path.constData(), W_OK | X_OK) != 0) {
        if (problem)
            *problem = QStringLiteral("the folder of its locks, %1, cannot be written (%2)").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    return folder;
}

namespace {

int openLock(const QString &name, QString &problem)
{
    const QString folder = lockFolder(&problem);
    if (folder.isEmpty())
        return -1;
    const QString path = folder + QLatin1Char('/') + name;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        problem = QStringLiteral("its lock %1 could not be made (%2)").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    return fd;
}

} // namespace

int takeLock(const QString &name, std::chrono::steady_clock::time_point deadline, QString &problem)
{
    const int fd = openLock(name, problem);
    if (fd < 0)
        return -1;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int takeRunPlace(std::chrono::steady_clock::time_point deadline, QString &problem)
{
    for (;;) {
        for (int place = 0; place < runsAtOnce; ++place) {
            const int fd = openLock(QStringLiteral("run-%1.lock").arg(place), problem);
            if (fd < 0)
                return -1;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                return fd;
            ::close(fd);
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Watch::Watch(pid_t sandbox, const Caps &caps, const QList<std::pair<QString, qint64>> &folders,
             const std::optional<ControlGroups::Group> &group)
    : m_pid(sandbox)
    , m_root(sandbox > 0 ? QByteArray("/proc/") + QByteArray::number(sandbox) + "/root" : QByteArray())
    , m_caps(caps)
    , m_group(group)
{
    for (const auto &[place, size] : folders)
        m_folders.append({place, size, -1});
}

Watch::~Watch()
{
    for (const Folder &folder : std::as_const(m_folders)) {
        if (folder.fd >= 0)
            ::close(folder.fd);
    }
}

qint64 Watch::folderBytesUsed(Folder &folder)
{
    // The confinement's own folder, once it is in place: a tmpfs of the size it was given. The
    // descriptor keeps it measurable after the run has ended.
    if (folder.fd < 0) {
        if (m_root.isEmpty())
            return 0;
        const QByteArray path = m_root + QFile::encodeName(folder.place);
        const int fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return 0;
        struct statfs info{};
        if (::fstatfs(fd, &info) != 0 || info.f_type != TMPFS_MAGIC || qint64(info.f_blocks) * info.f_bsize != folder.size) {
            ::close(fd);
            return 0;
        }
        folder.fd = fd;
    }
    struct statfs info{};
    if (::fstatfs(folder.fd, &info) != 0)
        return 0;
    return qint64(info.f_blocks - info.f_bfree) * info.f_bsize;
}

bool Watch::full(Folder &folder)
{
    const qint64 used = folderBytesUsed(folder);
    // A writer stops at the last pages: nearly full is full.
    return folder.fd >= 0 && folder.size - used <= std::max<qint64>(64 * 1024, folder.size / 100);
}

void Watch::openFolders(std::chrono::steady_clock::time_point deadline)
{
    if (m_root.isEmpty())
        return;
    for (;;) {
        bool all = true;
        for (Folder &folder : m_folders) {
            folderBytesUsed(folder);
            all = all && folder.fd >= 0;
        }
        // A confinement that could not be made has ended already.
        if (all || std::chrono::steady_clock::now() >= deadline || (::kill(m_pid, 0) != 0 && errno == ESRCH))
            return;
        // The command waits on this.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

Reached Watch::lookAtGroup()
{
    // The kernel killed a process of the run for want of memory, or refused it a fork: the
    // run stops as a whole, as the watch stops it at its share.
    if (ControlGroups::memoryKills(*m_group) > 0)
        return Reached::memory;
    if (ControlGroups::refusedForks(*m_group) > 0)
        return Reached::processes;
    return Reached::none;
}

Reached Watch::lookAtEnd()
{
    // A private folder filled to its size is what stopped a run, even when the kernel then
    // killed for the memory it took.
    if (const Reached folders = lookAtFolders(); folders != Reached::none)
        return folders;
    if (m_group)
        return lookAtGroup();
    return Reached::none;
}

Reached Watch::look()
{
    if (m_group)
        return lookAtEnd();
    if (m_root.isEmpty())
        return Reached::none;
    const QByteArray proc = m_root + "/proc";
    DIR *dir = ::opendir(proc.constData());
    if (!dir)
        return Reached::none;
    // Threads are counted as the kernel counts them against the cap: each is a task.
    int processes = 0;
    qint64 memory = 0;
    qint64 fileMemory = 0;
    QSet<quint64> seen;
    char text[4096];
    while (const dirent *entry = ::readdir(dir)) {
        if (!numeric(entry->d_name))
            continue;
        const QByteArray base = proc + '/' + entry->d_name;
        int tasks = 1;
        const int fd = ::open((base + "/status").constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            const ssize_t got = ::read(fd, text, sizeof text - 1);
            ::close(fd);
            if (got > 0) {
                text[got] = 0;
                memory += statusBytes(text, "RssAnon:") + statusBytes(text, "RssShmem:");
                if (const char *threads = std::strstr(text, "Threads:"))
                    tasks = std::max(1, int(std::strtol(threads + 8, nullptr, 10)));
            }
        }
        processes += tasks;
        // A memfd holds memory while it is open, mapped or not.
        const int fds = ::open((base + "/fd").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fds < 0)
            continue;
        DIR *open = ::fdopendir(fds);
        if (!open) {
            ::close(fds);
            continue;
        }
        while (const dirent *item = ::readdir(open)) {
            if (!numeric(item->d_name))
                continue;
            char target[64];
            const ssize_t length = ::readlinkat(fds, item->d_name, target, sizeof target - 1);
            if (length < 7 || std::strncmp(target, "/memfd:", 7) != 0)
                continue;
            struct stat info{};
            if (::fstatat(fds, item->d_name, &info, 0) == 0 && !seen.contains(quint64(info.st_ino))) {
                seen.insert(quint64(info.st_ino));
                fileMemory += qint64(info.st_blocks) * 512;
            }
        }
        ::closedir(open);
    }
    ::closedir(dir);
    memory += fileMemory;
    for (Folder &folder : m_folders)
        memory += folderBytesUsed(folder);
    if (processes >= m_caps.processes)
        return Reached::processes;
    // A full private folder is said as such, though its bytes count as memory too.
    if (const Reached folders = lookAtFolders(); folders != Reached::none)
        return folders;
    if (memory >= m_caps.memory)
        return Reached::memory;
    return Reached::none;
}

Reached Watch::lookAtFolders()
{
    for (Folder &folder : m_folders) {
        if (full(folder)) {
            m_fullFolder = folder.place;
            return Reached::folder;
        }
    }
    return Reached::none;
}

QString Watch::line(Reached reached) const
{
    switch (reached) {
    case Reached::memory:
        return QStringLiteral("[Stopped at %1 MB of memory: commands that run without asking share a memory limit.]")
            .arg(m_caps.memory / mb);
    case Reached::processes:
        return QStringLiteral("[Stopped at %1 processes: commands that run without asking share a limit on processes.]")
            .arg(m_caps.processes);
    case Reached::folder: {
        qint64 size = 0;
        for (const Folder &folder : m_folders) {
            if (folder.place == m_fullFolder)
                size = folder.size;
        }
        return QStringLiteral("[Stopped: %1 is full at %2 MB, the size a command that runs without asking has there.]")
            .arg(m_fullFolder)
            .arg(size / mb);
    }
    case Reached::none:
        break;
    }
    return {};
}

} // namespace ConfinementLimits
