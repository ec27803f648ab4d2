#pragma once

#include <QString>

#include <functional>

// The desktop's user manager (systemd's user instance on the session bus): a slice of its own
// with limits, and a scope in it for each group of processes, so that the kernel holds the
// slice's limits for all of them together. Spoken in a small library of its own (D-Bus), opened
// only where a session bus is named.
namespace UserManager {

struct Scope final
{
    // The slice, made with these limits where it is not there yet.
    QString slice;
    QString sliceDescription;
    quint64 memoryMax = 0;
    quint64 tasksMax = 0;
    // The scope's unit name, and the process it is made with.
    QString name;
    QString description;
    qint64 pid = 0;
    // For all the calls together.
    int milliseconds = 0;
    // Asked with the manager's own group before anything is made: false where a scope under it
    // could hold nothing of the process (it lies outside, or the group has no groups of memory or
    // of processes that the user may make).
    std::function<bool(const QString &managerGroup)> couldHold;
};

struct Started final
{
    // The scope's control group (its path, as the manager names it) once the manager has made it.
    QString group;
    // The manager's own group, when a scope under it could hold nothing of the process: seen
    // before one is asked for (`couldHold`), or when its job failed (its unit is gone again then).
    QString unplacedIn;
};

// What came of the scope; all empty when there is no manager, it refuses, or it takes longer
// than given.
Started startScope(const Scope &scope);

} // namespace UserManager

// The library's entry, which UserManager::startScope calls.
extern "C" __attribute__((visibility("default"))) UserManager::Started ombrel_start_user_scope(const UserManager::Scope &scope);
