#pragma once

#include "platform/ControlGroups.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <sys/types.h>

// The limits that all of the app's confined runs share, so that one run, or many, cannot take
// the machine. Where the desktop's user manager answers, the kernel holds them for all runs
// together in one group (groupRun). Elsewhere at most a few runs go at once (a count kept with
// locks in the runtime folder, across processes), and each holds a share of the memory and of
// the processes in all: a watch over the run's own /proc stops it at its share, the memory held
// in files (the private folders, memfd) counted too, and the kernel refuses a fork past its share
// of processes before the watch has seen it. Either way each private folder has its own
// size, and the watch says in one line which limit stopped the run.
namespace ConfinementLimits {

inline constexpr int runsAtOnce = 4;
inline constexpr qint64 memoryInAll = qint64(2) << 30;
inline constexpr int processesInAll = 256;
inline constexpr qint64 folderBytes = qint64(512) << 20;
inline constexpr qint64 cacheBytes = qint64(2) << 30;
// The exit status of a run stopped at a limit other than the time limit.
inline constexpr int limitExit = 137;

struct Caps final
{
    qint64 memory = 0;
    int processes = 0;
    qint64 folder = 0;
    qint64 caches = 0;
};

// The memory all runs share: 2 GiB, or a quarter of the machine's memory where that is less
// (the launch pair "NotchConfineMemory" in tests).
qint64 sharedMemory();

// One run's share: the totals split between the runs that may go at once, its processes less
// the three each run has outside its sandbox (the keeper, bubblewrap's own and the watcher of
// secrets made during the run), so that the runs at once stay within the processes in all.
Caps perRun();
inline constexpr int processesOutside = 3;

// What all runs share together, for runs that the kernel holds to it in one group.
Caps inAll();

// Where the desktop's user manager answers, all runs go in one slice of its own that the kernel
// holds to the totals (memory, the memory of files in the private folders and memfd counted
// too), each run in a scope of it made with `keeper`, the run's first process, before that
// starts anything. Answers the run's group and the limits in force on it; nothing when there is
// no manager, it refuses or is late by `deadline`, or the kernel does not hold the slice to the
// totals (then the run is held the other way: a place among the runs at once and its share).
// A manager that answers but whose groups the kernel cannot hold to the totals (a controller
// without a group, or no limit on it), or that cannot put the keeper in a group at all (it was
// started where the manager has no right), is known so once: while it runs, later runs do not
// ask it.
struct Grouped final
{
    ControlGroups::Group group;
    Caps caps;
};
std::optional<Grouped> groupRun(pid_t keeper, std::chrono::steady_clock::time_point deadline);

// Has the kernel hold a run that is not in a group to its share of processes (threads counted,
// as the kernel counts them): the limit on a user's processes, set on the sandbox's first process
// once bubblewrap has made the user namespace the command runs in, counts only the processes of
// that namespace, so only this run's. Set before then, it would count all of the user's, as it
// does anywhere on kernels before Linux 5.14: there, and for root (never held to it), the watch
// alone holds the share. The watch is always the one that says it. Empty once set (or where it is
// not), else why not; waits for the namespace until `deadline`.
QString holdProcesses(pid_t sandbox, int processes, std::chrono::steady_clock::time_point deadline);

// The folder of the locks, in the runtime folder; made when missing. Empty, with `problem` saying
// why, when it cannot be made or used.
QString lockFolder(QString *problem = nullptr);

// Takes one of the runs' places, waiting for one until `deadline`. Answers the held lock's
// descriptor (kept by whatever the caller forks, and let go when all of them have ended), or -1
// when none came free in time, or at once, with `problem` set, when no lock can be made.
int takeRunPlace(std::chrono::steady_clock::time_point deadline, QString &problem);

// Takes the lock of `name` in the lock folder, for this run alone, waiting until `deadline`;
// answers its descriptor, or -1 (with `problem` set when the lock cannot be made at all).
int takeLock(const QString &name, std::chrono::steady_clock::time_point deadline, QString &problem);

enum class Reached { none, memory, processes, folder };

// Looks at one running confinement through the /proc of its first process, `sandbox`, or, for
// a run in a group, through the kernel's counts of that group.
class Watch final
{
public:
    // `folders` are the private folders (paths inside the confinement) and their sizes. With no
    // first process known (0) it sees nothing of the folders, nor, without a group, of the rest.
    Watch(pid_t sandbox, const Caps &caps, const QList<std::pair<QString, qint64>> &folders,
          const std::optional<ControlGroups::Group> &group = std::nullopt);
    ~Watch();
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    // Opens the private folders as soon as they are in place, waiting until `deadline` at most.
    void openFolders(std::chrono::steady_clock::time_point deadline);

    // One look: which limit the run has reached, if any.
    Reached look();

    // After the run ended: its group's counts and the private folders (they stay open until then).
    Reached lookAtEnd();

    // The one line that says which limit stopped the run.
    QString line(Reached reached) const;

private:
    struct Folder final
    {
        QString place;
        qint64 size = 0;
        int fd = -1;
    };

    qint64 folderBytesUsed(Folder &folder);
    bool full(Folder &folder);
    Reached lookAtFolders();
    // Which limit the kernel held the group to, if any.
    Reached lookAtGroup();

    pid_t m_pid = 0;
    QByteArray m_root;
    Caps m_caps;
    QList<Folder> m_folders;
    QString m_fullFolder;
    std::optional<ControlGroups::Group> m_group;
};

} // namespace ConfinementLimits
