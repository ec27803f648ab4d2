#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A small file system of its own at a folder (the data folder), so that a test can fill it to
// its last byte. Root mounts a tmpfs over it; anyone else needs no right for it: a child process
// holds the tmpfs in a user and mount namespace of its own, and the folder becomes a link into
// that child's view of the tree (/proc/<child>/root), which this process and the processes it
// starts reach as the same user. What the folder held waits beside it and is back at the end.
class SmallDisk final
{
public:
    explicit SmallDisk(QString folder)
        : m_folder(std::move(folder))
        , m_covered(m_folder + QStringLiteral(".covered"))
    {
    }
    ~SmallDisk() { unmount(); }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // False, with the reason as a failure of the test, where no namespace can hold the disk: a
    // test on a full disk never passes by not running.
    bool mount()
    {
        const QString reason = tryMount();
        if (reason.isEmpty())
            return true;
        unmount();
        ADD_FAILURE() << "No small disk at " << m_folder.toStdString() << ": " << reason.toStdString();
        return false;
    }
    bool fill()
    {
        QFile filler(file("filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        // What a failed flush left is kept out of the way, so the disk stays full.
        QFile extra(file("filler2"));
        if (!extra.open(QIODevice::WriteOnly))
            return false;
        while (extra.write("x", 1) == 1 && extra.flush()) {
        }
        return true;
    }
    void free()
    {
        QFile::remove(file("filler"));
        QFile::remove(file("filler2"));
    }

private:
    QString file(const QString &name) const { return m_folder + QLatin1Char('/') + name; }

    // Empty once the folder is the disk; else why not.
    QString tryMount()
    {
        const QByteArray folder = QFile::encodeName(m_folder);
        const QByteArray covered = QFile::encodeName(m_covered);
        struct stat before{};
        if (::stat(folder.constData(), &before) != 0 || !S_ISDIR(before.st_mode))
            return QStringLiteral("not a folder");
        // Root mounts it where it is: a namespace of its own would hold no right over folders
        // that a test handed to another user, and that user could not see into root's child.
        if (::geteuid() == 0) {
            char options[64];
            std::snprintf(options, sizeof options, "size=512k,mode=%o", unsigned(before.st_mode & 07777));
            if (::mount("tmpfs", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options) != 0)
                return QStringLiteral("the tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
            m_mounted = true;
            return {};
        }
        if (::rename(folder.constData(), covered.constData()) != 0)
            return QStringLiteral("moving it aside: ") + QString::fromLocal8Bit(std::strerror(errno));
        m_moved = true;

        // Everything the child uses is made before the fork: between fork and exit it only makes
        // system calls, as a child of a process with threads must.
        char uidMap[64];
        char gidMap[64];
        char options[64];
        std::snprintf(uidMap, sizeof uidMap, "%u %u 1\n", ::geteuid(), ::geteuid());
        std::snprintf(gidMap, sizeof gidMap, "%u %u 1\n", ::getegid(), ::getegid());
        std::snprintf(options, sizeof options, "size=512k,mode=%o", unsigned(before.st_mode & 07777));
        int ready[2];
        int hold[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        if (::pipe2(hold, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        }
        const pid_t parent = ::getpid();
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            // The disk goes with the test, however the test ends.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(1);
            // Which step failed (numbered from 1) and its errno; zeros once the disk is there.
            int failed[2] = {0, 0};
            const bool done = ++failed[0] && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0
                && ++failed[0] && writeAll("/proc/self/setgroups", "deny") && writeAll("/proc/self/uid_map", uidMap)
                && writeAll("/proc/self/gid_map", gidMap) && ++failed[0]
                && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 && ++failed[0]
                && ::mount("tmpfs", covered.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options) == 0;
            if (done)
                failed[0] = 0;
            else
                failed[1] = errno;
            (void)::write(ready[1], failed, sizeof failed);
            char byte;
            while (::read(hold[0], &byte, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        m_hold = hold[1];
        if (m_child < 0) {
            ::close(ready[0]);
            return QStringLiteral("fork: ") + QString::fromLocal8Bit(std::strerror(errno));
        }
        int failed[2] = {0, 0};
        ssize_t got;
        while ((got = ::read(ready[0], failed, sizeof failed)) < 0 && errno == EINTR) {
        }
        ::close(ready[0]);
        if (got != ssize_t(sizeof failed))
            return QStringLiteral("the namespace's process ended before it mounted");
        static const char *const steps[] = {"", "a user and mount namespace", "its user ids",
                                            "its mounts made private", "the tmpfs"};
        if (failed[0] > 0 && failed[0] < 5)
            return QStringLiteral("%1: %2").arg(QLatin1String(steps[failed[0]]), QString::fromLocal8Bit(std::strerror(failed[1])));
        const QByteArray view = "/proc/" + QByteArray::number(m_child) + "/root" + covered;
        if (::symlink(view.constData(), folder.constData()) != 0)
            return QStringLiteral("linking it: ") + QString::fromLocal8Bit(std::strerror(errno));
        m_linked = true;
        return {};
    }

    void unmount()
    {
        const QByteArray folder = QFile::encodeName(m_folder);
        if (m_mounted)
            ::umount2(folder.constData(), MNT_DETACH);
        m_mounted = false;
        if (m_linked)
            ::unlink(folder.constData());
        m_linked = false;
        if (m_hold >= 0)
            ::close(m_hold);
        m_hold = -1;
        if (m_child > 0) {
            int status;
            while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
            }
        }
        m_child = -1;
        if (m_moved)
            ::rename(QFile::encodeName(m_covered).constData(), folder.constData());
        m_moved = false;
    }

    static bool writeAll(const char *path, const char *text)
    {
        const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const ssize_t length = ssize_t(std::strlen(text));
        const bool written = ::write(fd, text, size_t(length)) == length;
        ::close(fd);
        return written;
    }

    QString m_folder;
    QString m_covered;
    bool m_mounted = false;
    bool m_moved = false;
    bool m_linked = false;
    pid_t m_child = -1;
    int m_hold = -1;
};
