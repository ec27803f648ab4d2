#pragma once

// The cgroup v1 folders that the stand-in user manager (tests/command/tools/user_manager_stand_in)
// makes for one test, and their removal, which the stand-in does at its end and a test does
// again for one that could not.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <optional>
#include <unistd.h>

namespace TestControlGroups {

inline constexpr char rootPrefix[] = "ombrel-test-";

// Where the v1 hierarchy of `controller` is mounted, from /proc/self/mountinfo.
inline QString mountOf(const QString &controller)
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        const qsizetype dash = words.indexOf("-");
        if (dash > 4 && dash + 3 < words.size() && words.at(dash + 1) == "cgroup" && words.at(3) == "/"
            && words.at(dash + 3).split(',').contains(controller.toLatin1()))
            return QString::fromLocal8Bit(words.at(4));
    }
    return {};
}

// The folder of this process's own group in the hierarchy of `controller`: a test's folders go
// inside it, so that all it runs stays where it was counted.
inline QString ownFolder(const QString &controller)
{
    const QString mount = mountOf(controller);
    QFile file(QStringLiteral("/proc/self/cgroup"));
    if (mount.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(':');
        if (parts.size() == 3 && parts.at(1).split(',').contains(controller.toLatin1()))
            return QDir::cleanPath(mount + QLatin1Char('/') + QString::fromLocal8Bit(parts.at(2)));
    }
    return {};
}

// Ends every process in `folder` and below, and takes the folders away, deepest first.
inline bool removeTree(const QString &folder)
{
    bool removed = true;
    for (const QFileInfo &child : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        removed = removeTree(child.filePath()) && removed;
    for (int tries = 0; tries < 200; ++tries) {
        QFile procs(folder + QStringLiteral("/cgroup.procs"));
        if (!procs.open(QIODevice::ReadOnly))
            break;
        const QList<QByteArray> pids = procs.readAll().split('\n');
        bool any = false;
        for (const QByteArray &pid : pids) {
            if (pid.toInt() > 0) {
                ::kill(pid.toInt(), SIGKILL);
                any = true;
            }
        }
        if (!any)
            break;
        QThread::msleep(10);
    }
    return ::rmdir(QFile::encodeName(folder).constData()) == 0 && removed;
}

// The roots left by stand-ins that ended without removing them (their process is gone).
inline void removeStaleRoots()
{
    for (const char *controller : {"memory", "pids"}) {
        const QString own = ownFolder(QLatin1String(controller));
        if (own.isEmpty())
            continue;
        const QStringList roots = QDir(own).entryList({QLatin1String(rootPrefix) + QLatin1Char('*')}, QDir::Dirs);
        for (const QString &root : roots) {
            const pid_t pid = root.mid(qsizetype(sizeof rootPrefix) - 1).toInt();
            if (pid > 0 && ::kill(pid, 0) != 0)
                removeTree(own + QLatin1Char('/') + root);
        }
    }
}

} // namespace TestControlGroups
