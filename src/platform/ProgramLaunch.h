#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

struct LaunchResult final
{
    // The program could be started at all.
    bool started = false;
    // Its exit status (the signal number when a signal ended it); meaningful once it exited.
    int status = -1;
    // What it wrote to standard error by then, decoded as UTF-8 (bad bytes become U+FFFD).
    QString errorOutput;
    // Still running at the time-out: left running, it is most likely the opened app itself.
    bool stillRunning = false;
};

// Starts programs that open something for the person (a file, an address, an app): never
// through a shell, in a session of their own, with standard input and output on /dev/null and
// standard error on a pipe. The wait for the exit status is off the main thread; a program that
// outlives the time-out goes on running, its standard error drained and its end reaped.
namespace ProgramLaunch {

// `done` runs on the receiver's thread, and not at all when the receiver is destroyed first.
void start(const QString &program, const QStringList &arguments, int timeoutMs, QObject *receiver,
           std::function<void(const LaunchResult &)> done);

} // namespace ProgramLaunch
