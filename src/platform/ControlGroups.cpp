#include "platform/ControlGroups.h"

#include "platform/ProcFiles.h"

#include <QList>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace ControlGroups {

namespace {

struct Mount final
{
    QByteArray root;
    QByteArray point;
};

// Where the hierarchy of `controller` (or, empty, the unified one) is mounted in this process's
// view, from /proc/self/mountinfo: "id parent dev root point options - type source super".
std::optional<Mount> mountOf(const QByteArray &controller)
{
    const std::optional<QByteArray> text = ProcFiles::read(QStringLiteral("/proc/self/mountinfo"));
    if (!text)
        return std::nullopt;
    for (const QByteArray &line : text->split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        const qsizetype dash = words.indexOf("-");
        if (words.size() < 5 || dash < 0 || dash + 3 >= words.size())
            continue;
        const QByteArray &type = words.at(dash + 1);
        const bool fits = controller.isEmpty() ? type == "cgroup2"
                                               : type == "cgroup" && words.at(dash + 3).split(',').contains(controller);
        // Octal escapes (a space as \040) never occur in the kernel's own mount points.
        if (fits)
            return Mount{words.at(3), words.at(4)};
    }
    return std::nullopt;
}

// The folder of `groupPath` (a path of /proc/<pid>/cgroup) in the hierarchy mounted at `mount`.
std::optional<QByteArray> folderOf(const Mount &mount, const QByteArray &groupPath)
{
    QByteArray rest = groupPath;
    if (mount.root != "/") {
        if (rest != mount.root && !rest.startsWith(mount.root + '/'))
            return std::nullopt;
        rest = rest.mid(mount.root.size());
    }
    if (rest == "/")
        rest.clear();
    return mount.point + rest;
}

bool endsWithGroup(const QByteArray &groupPath, const QByteArray &path)
{
    return path.startsWith('/') && path.size() > 1 && groupPath.endsWith(path);
}

// The number after `key` in a "key value" file, or -1.
qint64 countIn(const QByteArray &file, const QByteArray &key)
{
    const std::optional<QByteArray> text = ProcFiles::read(QString::fromLocal8Bit(file));
    if (!text)
        return -1;
    for (const QByteArray &line : text->split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() == 2 && words.at(0) == key) {
            bool number = false;
            const qint64 value = words.at(1).toLongLong(&number);
            return number ? value : -1;
        }
    }
    return -1;
}

// The lowest of the `file`s on the way up from `folder` to its mount point ("max", or v1's
// page-rounded largest number, is no limit).
qint64 lowestLimit(const Folder &folder, const QByteArray &file)
{
    qint64 lowest = -1;
    QByteArray at = folder.path;
    while (at.startsWith(folder.mount) && at.size() >= folder.mount.size()) {
        if (const std::optional<QByteArray> text = ProcFiles::read(QString::fromLocal8Bit(at + '/' + file))) {
            bool number = false;
            const qint64 value = text->trimmed().toLongLong(&number);
            if (number && value >= 0 && value < (qint64(1) << 62) && (lowest < 0 || value < lowest))
                lowest = value;
        }
        at.truncate(at.lastIndexOf('/'));
    }
    return lowest;
}

// One line of /proc/<pid>/cgroup: "hierarchy:controllers:path", the unified one "0::path".
struct Line final
{
    QList<QByteArray> controllers;
    QByteArray path;
    bool unified = false;
};

std::optional<QList<Line>> linesOf(pid_t pid)
{
    const std::optional<QByteArray> text = ProcFiles::read(QStringLiteral("/proc/%1/cgroup").arg(pid));
    if (!text)
        return std::nullopt;
    QList<Line> lines;
    for (const QByteArray &line : text->split('\n')) {
        const qsizetype first = line.indexOf(':');
        const qsizetype second = line.indexOf(':', first + 1);
        if (first < 0 || second < 0)
            continue;
        Line parsed{line.mid(first + 1, second - first - 1).split(','), line.mid(second + 1)};
        parsed.unified = line.left(first) == "0" && parsed.controllers == QList<QByteArray>{QByteArray()};
        lines.append(parsed);
    }
    return lines;
}

// The controllers a folder of the unified hierarchy offers its groups.
QList<QByteArray> offeredAt(const QByteArray &folder)
{
    const std::optional<QByteArray> controllers = ProcFiles::read(QString::fromLocal8Bit(folder + "/cgroup.controllers"));
    return controllers ? controllers->simplified().split(' ') : QList<QByteArray>();
}

} // namespace

QByteArray folderOf(const QString &path)
{
    const QByteArray wanted = path.toLocal8Bit();
    for (const QByteArray &controller : {QByteArray("name=systemd"), QByteArray("pids"), QByteArray()}) {
        const std::optional<Mount> mount = mountOf(controller);
        const std::optional<QByteArray> folder = mount ? folderOf(*mount, wanted) : std::nullopt;
        struct stat info{};
        if (folder && ::stat(folder->constData(), &info) == 0 && S_ISDIR(info.st_mode))
            return *folder;
    }
    return {};
}

Placement placementOf(pid_t pid, const QString &path)
{
    Placement placement;
    const std::optional<QList<Line>> lines = linesOf(pid);
    if (!lines)
        return placement;
    const QByteArray wanted = path.toLocal8Bit();
    std::optional<Folder> &memory = placement.memory;
    std::optional<Folder> &pids = placement.pids;
    std::optional<QByteArray> unifiedPath;
    for (const Line &line : *lines) {
        const QList<QByteArray> &controllers = line.controllers;
        const QByteArray &groupPath = line.path;
        const bool unified = line.unified;
        if (endsWithGroup(groupPath, wanted)) {
            placement.placed = true;
            if (placement.anyFolder.isEmpty()) {
                const std::optional<Mount> mount = mountOf(unified ? QByteArray() : controllers.first());
                if (const std::optional<QByteArray> folder = mount ? folderOf(*mount, groupPath) : std::nullopt)
                    placement.anyFolder = *folder;
            }
        }
        if (unified) {
            unifiedPath = groupPath;
            continue;
        }
        for (const char *controller : {"memory", "pids"}) {
            if (!controllers.contains(controller) || !endsWithGroup(groupPath, wanted))
                continue;
            const std::optional<Mount> mount = mountOf(controller);
            const std::optional<QByteArray> folder = mount ? folderOf(*mount, groupPath) : std::nullopt;
            if (folder)
                (qstrcmp(controller, "memory") == 0 ? memory : pids) = Folder{*folder, mount->point, false};
        }
    }
    // What no v1 hierarchy counts, the unified one does, where it has the controller.
    if ((!memory || !pids) && unifiedPath && endsWithGroup(*unifiedPath, wanted)) {
        if (const std::optional<Mount> mount = mountOf({})) {
            if (const std::optional<QByteArray> folder = folderOf(*mount, *unifiedPath)) {
                const QList<QByteArray> held = offeredAt(*folder);
                if (!memory && held.contains("memory"))
                    memory = Folder{*folder, mount->point, true};
                if (!pids && held.contains("pids"))
                    pids = Folder{*folder, mount->point, true};
            }
        }
    }
    return placement;
}

bool couldHold(pid_t pid, const QString &managerGroup)
{
    const QByteArray group = managerGroup.toLocal8Bit();
    if (!group.startsWith('/'))
        return true;
    const std::optional<QList<Line>> lines = linesOf(pid);
    if (!lines)
        return true;
    // The manager may name its group from a namespace of groups below the one seen here.
    const QByteArray within = group.endsWith('/') ? group : group + '/';
    bool looked = false;
    bool inside = false;
    for (const Line &line : *lines) {
        if (!line.unified && line.controllers != QList<QByteArray>{"name=systemd"})
            continue;
        looked = true;
        inside = inside || (line.path + '/').contains(within);
    }
    if (looked && !inside)
        return false;
    for (const char *controller : {"memory", "pids"}) {
        std::optional<QByteArray> folder;
        bool offered = true;
        if (const std::optional<Mount> own = mountOf(controller)) {
            folder = folderOf(*own, group);
        } else if (const std::optional<Mount> unified = mountOf({})) {
            folder = folderOf(*unified, group);
            offered = folder && offeredAt(*folder).contains(controller);
        }
        if (!folder || !offered || ::access(folder->constData(), W_OK | X_OK) != 0)
            return false;
    }
    return true;
}

std::optional<Group> of(pid_t pid, const QString &path)
{
    const Placement placement = placementOf(pid, path);
    if (!placement.memory || !placement.pids)
        return std::nullopt;
    return Group{*placement.memory, *placement.pids};
}

qint64 memoryLimit(const Group &group)
{
    return lowestLimit(group.memory, group.memory.unified ? "memory.max" : "memory.limit_in_bytes");
}

qint64 processLimit(const Group &group)
{
    return lowestLimit(group.pids, "pids.max");
}

qint64 memoryKills(const Group &group)
{
    return countIn(group.memory.path + (group.memory.unified ? "/memory.events" : "/memory.oom_control"), "oom_kill");
}

qint64 refusedForks(const Group &group)
{
    // A fork refused at a limit above is counted, in v2, where the limit is; the group's own
    // local count (where the kernel has one) tells the refusals of its own forks.
    const qint64 own = countIn(group.pids.path + "/pids.events", "max");
    return group.pids.unified ? std::max(own, countIn(group.pids.path + "/pids.events.local", "max")) : own;
}

} // namespace ControlGroups
