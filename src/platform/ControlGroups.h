#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

// The kernel's control groups of a process, read from /proc and the cgroup file systems: the
// folders that count its group's memory and its processes (cgroup v1's memory and pids
// hierarchies, or the one unified hierarchy of v2).
namespace ControlGroups {

struct Folder final
{
    QByteArray path;
    // Where its hierarchy is mounted.
    QByteArray mount;
    // Of the unified hierarchy (v2), whose files are named apart from v1's.
    bool unified = false;
};

struct Group final
{
    Folder memory;
    Folder pids;
};

// Where `pid` lies at `path` (as the user manager names the group: the path ends with it): in
// the hierarchies of memory and of processes, and in any hierarchy at all (`placed`, with the
// folder of one such, when a manager has moved it there though a controller has no group).
struct Placement final
{
    std::optional<Folder> memory;
    std::optional<Folder> pids;
    bool placed = false;
    QByteArray anyFolder;
};
Placement placementOf(pid_t pid, const QString &path);

// The folder of the group at `path` (as the user manager names it) in the manager's own hierarchy
// (name=systemd), else in that of processes or the unified one, where it is there; empty if not.
QByteArray folderOf(const QString &path);

// Whether a user manager whose own group is `managerGroup` could hold `pid` in a group of memory
// and of processes: `pid` lies inside the manager's group (in its hierarchy, name=systemd, or the
// unified one), and the user may make groups under it in the hierarchies of both. True when
// that can't be read.
bool couldHold(pid_t pid, const QString &managerGroup);

// The group `pid` is in, once it lies at `path` in the hierarchies of both memory and processes;
// nothing otherwise.
std::optional<Group> of(pid_t pid, const QString &path);

// The lowest limit on the way from the group up to the root of its hierarchy; -1 for none.
qint64 memoryLimit(const Group &group);
qint64 processLimit(const Group &group);

// How often the kernel stopped the group: processes of it killed for want of memory, and forks
// in it refused at a process limit (its own or one above it). -1 when the files cannot be read.
qint64 memoryKills(const Group &group);
qint64 refusedForks(const Group &group);

} // namespace ControlGroups
