#include "command/LateSecrets.h"

#include "command/SecretPlaces.h"

#include <QFile>
#include <QHash>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LateSecrets {

namespace {

constexpr uint32_t kEvents = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR | IN_DONT_FOLLOW;

// The first child of a process, from /proc; 0 while it has none.
pid_t firstChild(pid_t parent)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    return pid_t(children.readAll().split(' ').value(0).trimmed().toInt());
}

class Watcher final
{
public:
    explicit Watcher(const QByteArray &empty)
        : m_empty(empty)
        , m_inotify(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
    }

    void follow(const QByteArray &folder)
    {
        const int watch = ::inotify_add_watch(m_inotify, folder.constData(), kEvents);
        if (watch >= 0)
            m_folders.insert(watch, folder);
    }

    // A folder made during the run may already hold what was made with it.
    void followNew(const QByteArray &folder)
    {
        follow(folder);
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

    void judge(const QByteArray &path, const QByteArray &name)
    {
        struct stat info;
        if (::lstat(path.constData(), &info) != 0 || S_ISLNK(info.st_mode))
            return;
        const bool secret = S_ISSOCK(info.st_mode) || SecretPlaces::isSecretName(QFile::decodeName(name));
        if (S_ISDIR(info.st_mode)) {
            if (secret)
                ::mount("tmpfs", path.constData(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=4k");
            else
                followNew(path);
        } else if (secret && ::mount(m_empty.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0) {
            ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
        }
    }

    void run(pid_t sandbox)
    {
        char buffer[64 * 1024] __attribute__((aligned(__alignof__(inotify_event))));
        while (::kill(sandbox, 0) == 0) {
            pollfd ready{m_inotify, POLLIN, 0};
            if (::poll(&ready, 1, 500) <= 0)
                continue;
            const ssize_t got = ::read(m_inotify, buffer, sizeof buffer);
            for (ssize_t at = 0; got > 0 && at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                const auto folder = m_folders.constFind(event->wd);
                if (event->len == 0 || folder == m_folders.constEnd())
                    continue;
                const QByteArray name(event->name);
                judge(*folder + '/' + name, name);
            }
        }
    }

private:
    QByteArray m_empty;
    int m_inotify;
    QHash<int, QByteArray> m_folders;
};

} // namespace

pid_t watch(pid_t sandbox, const QStringList &folders, const QByteArray &emptyInside)
{
    const pid_t watcher = ::fork();
    if (watcher != 0)
        return watcher;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // No pipe of the run stays open here: the keeper learns of the end from one closing.
    ::close_range(3, ~0U, 0);
    // The agent reads the run's output until every writer is gone: this one writes nothing.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::dup2(null, fd);
    Watcher watching(emptyInside);
    // Watches are made from outside, on the same folders the run sees.
    for (const QString &folder : folders)
        watching.follow(QFile::encodeName(folder));
    // The command inside starts once its namespaces are made, as the sandbox's init's child.
    pid_t command = 0;
    for (int tries = 0; tries < 1000 && !command; ++tries) {
        command = firstChild(sandbox);
        if (!command)
            ::usleep(2000);
    }
    const int user = command ? ::open(QByteArray("/proc/" + QByteArray::number(command) + "/ns/user").constData(), O_RDONLY | O_CLOEXEC) : -1;
    const int mounts = command ? ::open(QByteArray("/proc/" + QByteArray::number(command) + "/ns/mnt").constData(), O_RDONLY | O_CLOEXEC) : -1;
    if (user < 0 || mounts < 0 || ::setns(user, CLONE_NEWUSER) != 0 || ::setns(mounts, CLONE_NEWNS) != 0)
        ::_exit(1);
    watching.run(sandbox);
    ::_exit(0);
}

} // namespace LateSecrets
