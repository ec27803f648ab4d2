#include "command/LateSecrets.h"

#include "command/SecretPlaces.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <cstring>
#include <sched.h>
#include <linux/nsfs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <thread>
#include <vector>

namespace LateSecrets {

namespace {

constexpr uint32_t kEvents = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR | IN_DONT_FOLLOW;

// The watcher's ends of its two pipes: the sandbox's id comes in, the word that it is ready goes out.
constexpr int kSandboxIn = 3;
constexpr int kReadyOut = 4;

// Setting a watch and looking at a folder are two system calls with a walk of its path each: a
// big home's thousands of folders take them a few at a time, each part on its own inotify.
constexpr int kParts = 8;
constexpr qsizetype kAlone = 512;

class Watching final
{
public:
    explicit Watching(const QByteArray &empty)
        : m_empty(empty)
    {
        for (int &fd : m_inotify) {
            fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
            if (fd < 0 && m_problem.isEmpty())
                m_problem = "inotify could not be started (" + QByteArray(std::strerror(errno)) + ")";
        }
    }

    // The first thing it could not do, as words for the run's line; empty while all went well.
    const QByteArray &problem() const { return m_problem; }

    // Once inside, the folders it follows are named through the root as it was outside (the
    // current folder, there): a folder under a build's layer is the folder itself.
    void followFromOutside() { m_outside = true; }

    // Sets the watches on the scanned folders and answers each one's stamp as it is then; `changed`
    // gets those that differ from what the scan saw. The watch comes first, so whatever is made
    // after the look raises an event.
    QList<SecretScan::Walked> arm(const QList<SecretScan::Walked> &folders, QList<QByteArray> &changed)
    {
        const qsizetype count = folders.size();
        std::vector<int> watches(static_cast<size_t>(count), -1);
        std::vector<std::optional<SecretScan::Stamp>> stamps(static_cast<size_t>(count));
        std::vector<int> errors(static_cast<size_t>(count), 0);
        const int parts = count < kAlone ? 1 : kParts;
        const auto part = [&](int which) {
            for (qsizetype i = which; i < count; i += parts) {
                const QByteArray &path = folders.at(i).path;
                watches[size_t(i)] = ::inotify_add_watch(m_inotify[which], path.constData(), kEvents);
                errors[size_t(i)] = watches[size_t(i)] < 0 ? errno : 0;
                struct stat info;
                if (::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode))
                    stamps[size_t(i)] = SecretScan::stampOf(info);
            }
        };
        {
            std::vector<std::thread> others;
            for (int which = 1; which < parts; ++which)
                others.emplace_back(part, which);
            part(0);
            for (std::thread &other : others)
                other.join();
        }
        QList<SecretScan::Walked> seen;
        seen.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            const SecretScan::Walked &folder = folders.at(i);
            if (watches[size_t(i)] >= 0) {
                m_folders.insert(key(int(i % parts), watches[size_t(i)]), folder.path);
                m_followed.insert(folder.path);
            } else if (unwatched(errors[size_t(i)], folder.path)) {
                return seen;
            }
            if (!stamps[size_t(i)])
                continue;
            seen.append(SecretScan::Walked{folder.path, *stamps[size_t(i)]});
            if (*stamps[size_t(i)] != folder.stamp)
                changed.append(folder.path);
        }
        return seen;
    }

    // What the changed folders hold now, judged as if it were new.
    void cover(const QList<QByteArray> &changed)
    {
        for (const QByteArray &folder : changed)
            judgeEntries(folder);
    }

    void run(pid_t sandbox)
    {
        char buffer[64 * 1024] __attribute__((aligned(__alignof__(inotify_event))));
        pollfd ready[kParts];
        while (::kill(sandbox, 0) == 0) {
            for (int which = 0; which < kParts; ++which)
                ready[which] = pollfd{m_inotify[which], POLLIN, 0};
            if (::poll(ready, kParts, 500) <= 0)
                continue;
            for (int which = 0; which < kParts; ++which) {
                if (!(ready[which].revents & POLLIN))
                    continue;
                const ssize_t got = ::read(m_inotify[which], buffer, sizeof buffer);
                for (ssize_t at = 0; got > 0 && at < got;) {
                    const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                    at += ssize_t(sizeof(inotify_event) + event->len);
                    const auto folder = m_folders.constFind(key(which, event->wd));
                    if (event->len == 0 || folder == m_folders.constEnd())
                        continue;
                    const QByteArray name(event->name);
                    judge(*folder + '/' + name, name);
                }
            }
            if (!m_problem.isEmpty())
                return;
        }
    }

private:
    static quint64 key(int which, int watch) { return (quint64(which) << 32) | quint32(watch); }

    // A folder that went, or that this user cannot read (nor then the run), needs no watch; any
    // other refusal (the system's count of watches reached) leaves it unwatched: true then.
    bool unwatched(int error, const QByteArray &folder)
    {
        if (error == ENOENT || error == ENOTDIR || error == EACCES || !m_problem.isEmpty())
            return !m_problem.isEmpty();
        m_problem = "inotify could not watch " + folder + " (" + QByteArray(std::strerror(error)) + ")";
        return true;
    }

    // Once inside, a folder is named through the current folder, the root as it is outside: a
    // watch below a build's layer follows the folder itself, where others change it.
    void follow(const QByteArray &folder)
    {
        const QByteArray outside = m_outside && folder.startsWith('/') ? folder.mid(1) : folder;
        const int watch = ::inotify_add_watch(m_inotify[0], outside.isEmpty() ? "." : outside.constData(), kEvents);
        if (watch >= 0) {
            m_folders.insert(key(0, watch), folder);
            m_followed.insert(folder);
        } else {
            unwatched(errno, folder);
        }
    }

    void judgeEntries(const QByteArray &folder)
    {
        DIR *dir = ::opendir(folder.constData());
        if (!dir)
            return;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                judge(folder + '/' + name, name);
        }
        ::closedir(dir);
    }

    // A folder made during the run may already hold what was made with it.
    void followNew(const QByteArray &folder)
    {
        if (m_followed.contains(folder))
            return;
        follow(folder);
        judgeEntries(folder);
    }

    void judge(const QByteArray &path, const QByteArray &name)
    {
        struct stat info;
        if (::lstat(path.constData(), &info) != 0 || S_ISLNK(info.st_mode))
            return;
        // A repository made since the scan has no copy of its settings without credentials yet:
        // this run sees them empty.
        const bool newSettings = S_ISREG(info.st_mode) && name == "config" && path.endsWith("/.git/config");
        const bool secret = newSettings || SecretPlaces::coveredWhenMade(path, name, info);
        if (S_ISDIR(info.st_mode) && !secret) {
            followNew(path);
            return;
        }
        if (!secret)
            return;
        const bool covered = S_ISDIR(info.st_mode)
            ? ::mount("tmpfs", path.constData(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=4k") == 0
            : ::mount(m_empty.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0
                && ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        const int error = errno;
        // Gone again before it was covered: nothing is left to read.
        if (!covered && ::lstat(path.constData(), &info) == 0 && m_problem.isEmpty())
            m_problem = "a cover could not be laid over " + path + " (" + QByteArray(std::strerror(error)) + ")";
    }

    QByteArray m_empty;
    QByteArray m_problem;
    int m_inotify[kParts];
    QHash<quint64, QByteArray> m_folders;
    QSet<QByteArray> m_followed;
    bool m_outside = false;
};

bool readFully(int fd, void *data, size_t size)
{
    auto *bytes = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= size_t(got);
    }
    return true;
}

// Goes into the sandbox's namespaces once its own root is in place: the user namespace that owns
// its mount namespace (bubblewrap may run the command in one nested below it), then the mount
// namespace, where the empty file bound in for covers is the very one outside. Empty when in,
// else the step that failed and why.
QByteArray enterSandbox(pid_t sandbox, const QByteArray &emptyOutside, const QByteArray &emptyInside)
{
    const auto failed = [](const char *step) { return QByteArray(step) + " (" + std::strerror(errno) + ")"; };
    const QByteArray ns = "/proc/" + QByteArray::number(sandbox) + "/ns/";
    // The root as it is outside, to name from inside the folders as they are outside.
    const int outsideRoot = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (outsideRoot < 0)
        return failed("the watcher could not open the root");
    const int mounts = ::open((ns + "mnt").constData(), O_RDONLY | O_CLOEXEC);
    if (mounts < 0)
        return failed("the run's mount namespace could not be opened");
    const int user = ::ioctl(mounts, NS_GET_USERNS);
    if (user < 0)
        return failed("the user namespace that owns the run's mounts could not be found");
    struct stat outside;
    const bool known = ::stat(emptyOutside.constData(), &outside) == 0;
    // Only a process of one thread may: the threads that set the watches may still be ending.
    int tries = 0;
    while (::setns(user, CLONE_NEWUSER) != 0) {
        if (errno != EINVAL || ++tries > 500)
            return failed("the watcher could not join the run's user namespace");
        ::usleep(200);
    }
    // Looked for often: the command waits on it. Five seconds at most.
    for (int looks = 0; looks < 50000 && ::kill(sandbox, 0) == 0; ++looks) {
        if (::setns(mounts, CLONE_NEWNS) != 0)
            return failed("the watcher could not join the run's mount namespace");
        struct stat inside;
        if (!known || (::stat(emptyInside.constData(), &inside) == 0 && inside.st_dev == outside.st_dev
                       && inside.st_ino == outside.st_ino)) {
            const bool there = ::fchdir(outsideRoot) == 0;
            ::close(outsideRoot);
            return there ? QByteArray() : failed("the watcher could not go back to the root outside");
        }
        ::usleep(100);
    }
    return "the run ended before its root was in place";
}

// One line to the run: the step that failed, for it to stop on.
void tellProblem(const QByteArray &problem)
{
    const QByteArray line = '!' + problem + '\n';
    [[maybe_unused]] const ssize_t written = ::write(kReadyOut, line.constData(), size_t(line.size()));
}

} // namespace

Watcher start(SecretScan::Scan &scan, const QList<SecretScan::Walked> &folders, const QByteArray &emptyOutside,
              const QByteArray &emptyInside)
{
    Watcher watcher;
    int tell[2];
    int told[2];
    const auto failed = [&](const char *step) {
        watcher.problem = QStringLiteral("the watcher of secrets made during the run could not be started (%1: %2)")
                              .arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
        return watcher;
    };
    if (::pipe2(tell, O_CLOEXEC) != 0)
        return failed("pipe2");
    if (::pipe2(told, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(tell[0]);
        ::close(tell[1]);
        errno = error;
        return failed("pipe2");
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(0);
        const int in = ::fcntl(tell[0], F_DUPFD_CLOEXEC, 10);
        const int out = ::fcntl(told[1], F_DUPFD_CLOEXEC, 10);
        ::dup2(in, kSandboxIn);
        ::dup2(out, kReadyOut);
        // No pipe of the run stays open here: the keeper learns of the end from one closing.
        ::close_range(kReadyOut + 1, ~0U, 0);
        // The agent reads the run's output until every writer is gone: this one writes nothing.
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            ::dup2(null, fd);
        // Watches are made from outside, on the same folders the run sees; what they show changed
        // is kept for the next run while still outside.
        Watching watching(emptyInside);
        QList<QByteArray> changed;
        const QList<SecretScan::Walked> seen = watching.arm(folders, changed);
        if (!watching.problem().isEmpty()) {
            tellProblem(watching.problem());
            ::_exit(1);
        }
        scan.keep(seen, !changed.isEmpty());
        pid_t sandbox = 0;
        if (!readFully(kSandboxIn, &sandbox, sizeof sandbox) || sandbox <= 0)
            ::_exit(1);
        if (const QByteArray problem = enterSandbox(sandbox, emptyOutside, emptyInside); !problem.isEmpty()) {
            tellProblem(problem);
            ::_exit(1);
        }
        watching.followFromOutside();
        watching.cover(changed);
        if (!watching.problem().isEmpty()) {
            tellProblem(watching.problem());
            ::kill(sandbox, SIGKILL);
            ::_exit(1);
        }
        const char ready = 'x';
        if (::write(kReadyOut, &ready, 1) != 1)
            ::_exit(1);
        watching.run(sandbox);
        // What it could not cover must not be read: the run ends with it.
        if (!watching.problem().isEmpty()) {
            ::kill(sandbox, SIGKILL);
            tellProblem(watching.problem());
        }
        ::_exit(0);
    }
    const int error = errno;
    ::close(tell[0]);
    ::close(told[1]);
    if (pid < 0) {
        ::close(tell[1]);
        ::close(told[0]);
        errno = error;
        return failed("fork");
    }
    watcher.pid = pid;
    watcher.tell = tell[1];
    watcher.told = told[0];
    return watcher;
}

QString tell(Watcher &watcher, pid_t sandbox)
{
    if (watcher.pid <= 0)
        return QStringLiteral("the watcher of secrets made during the run could not be started");
    if (::write(watcher.tell, &sandbox, sizeof sandbox) != ssize_t(sizeof sandbox))
        return QStringLiteral("the watcher of secrets made during the run ended before it was told the run");
    return {};
}

QString enter(Watcher &watcher, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return QStringLiteral("the watcher of secrets made during the run did not get into it in time");
        pollfd ready{watcher.told, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(left));
        if (polled < 0 && errno != EINTR)
            return QStringLiteral("the watcher of secrets made during the run could not be heard (%1)")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (polled <= 0)
            continue;
        char byte = 0;
        const ssize_t got = ::read(watcher.told, &byte, 1);
        if (got == 1 && byte == 'x')
            return {};
        if (got == 1 && byte == '!')
            return problem(watcher);
        if (got == 0 || (got < 0 && errno != EINTR))
            return QStringLiteral("the watcher of secrets made during the run ended before it got into it");
    }
}

QString problem(Watcher &watcher)
{
    // The rest of its one line, after the '!' already read; it writes it whole before it ends.
    QByteArray line;
    char byte = 0;
    while (watcher.told >= 0 && line.size() < 4096) {
        const ssize_t got = ::read(watcher.told, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || byte == '\n')
            break;
        if (byte != '!' || !line.isEmpty())
            line.append(byte);
    }
    return line.isEmpty() ? QStringLiteral("the watcher of secrets made during the run stopped") : QString::fromLocal8Bit(line);
}

void stop(Watcher &watcher)
{
    // Tearing down thousands of watches takes the dying process a while: nobody waits for it.
    if (watcher.pid > 0)
        ::kill(watcher.pid, SIGKILL);
    for (int *fd : {&watcher.tell, &watcher.told}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    watcher.pid = -1;
}

} // namespace LateSecrets
