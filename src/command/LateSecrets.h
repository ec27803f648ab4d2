#pragma once

#include <QByteArray>
#include <QStringList>

#include <sys/types.h>

// A scan covers the secrets there are when a run starts; one made while it runs (a `.env` saved,
// a key copied into a project, a socket opened) is covered by a watcher: a child process that
// follows the shown folders with inotify and, inside the run's namespaces (which belong to this
// user), lays an empty file or folder over each new entry with a secret name and each socket.
namespace LateSecrets {

// Starts the watcher for the run whose sandbox init is `sandbox`, over `folders` (at the same paths
// inside and out), covering with `emptyInside` (an empty file's path inside the run). Answers
// its process id, or -1. It ends by itself with the run or with this process.
pid_t watch(pid_t sandbox, const QStringList &folders, const QByteArray &emptyInside);

} // namespace LateSecrets
