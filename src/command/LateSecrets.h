#pragma once

#include "command/SecretScan.h"

#include <QByteArray>
#include <QString>
#include <QList>

#include <chrono>
#include <sys/types.h>

// A scan covers the secrets there are when a run starts; one made while it runs (a `.env` saved,
// a key copied into a project, a socket opened) is covered by a watcher: a child process that
// follows the shown folders with inotify and, inside the run's namespaces (which belong to this
// user), lays an empty file or folder over each new entry with a secret name and each socket.
//
// Its watches are set from outside while the sandbox is being made, and each folder is then
// held against what the scan saw of it, so that nothing made between the scan and the watch
// goes unseen. The command starts only once the watcher is inside and has covered those.
namespace LateSecrets {

struct Watcher final
{
    pid_t pid = -1;
    int tell = -1; // to the watcher: the sandbox's process id
    int told = -1; // from it: one byte once it covers what is there, or a line of what failed
    QString problem; // why it could not be started
};

// Starts the watcher over the folders `scan` walked (`folders`, at the same paths inside and out),
// covering with `emptyInside`, the empty file `emptyOutside` bound into the run. It keeps the
// scan for the next run, and ends by itself with this process.
Watcher start(SecretScan::Scan &scan, const QList<SecretScan::Walked> &folders, const QByteArray &emptyOutside,
              const QByteArray &emptyInside);

// Tells the watcher the sandbox's first process, whose namespaces it goes into once its root is
// in place. Empty, or why it could not be told.
QString tell(Watcher &watcher, pid_t sandbox);

// Empty once the watcher is in and what was made since the scan is covered; else, by `deadline`
// at the latest, the step that failed and why.
QString enter(Watcher &watcher, std::chrono::steady_clock::time_point deadline);

// While the run goes on, `told` becomes readable only when the watcher must stop it (something it
// could not cover): this reads the step and why.
QString problem(Watcher &watcher);

// Ends the watcher. Its watches are torn down after this process has gone on.
void stop(Watcher &watcher);

} // namespace LateSecrets
