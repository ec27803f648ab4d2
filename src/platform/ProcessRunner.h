#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

struct ProcessResult final
{
    // The exit code; the signal number when a signal ended the tool (15 after a time-out that
    // the tool obeyed, 9 when it had to be killed); -1 when the tool could not start.
    qint32 status = -1;
    // Standard output and standard error as the tool wrote them to one pipe, decoded as UTF-8
    // (bad bytes become U+FFFD), untrimmed. When the tool could not start: why.
    QString output;
    // The time-out ended the tool.
    bool timedOut = false;

    friend bool operator==(const ProcessResult &, const ProcessResult &) = default;
};

// The one way to run a command-line tool and use what it printed. The tool runs on a thread of
// its own pool, never the main thread, with the app's environment and working folder, standard
// input on /dev/null, and in a process group of its own.
//
// Time-out: the group (the tool and whatever it started) gets SIGTERM, and SIGKILL 2 s later
// if anything of it is still there. Once the tool has exited, what is in the pipe is read and
// the call ends, even when a background child still holds the pipe open (a tool that launches
// something long-lived is not waited for, and that child is left running).
// It never fails: every problem ends up in the result.
// What a caller may change about how the tool runs.
struct ProcessOptions final
{
    // The tool's whole environment ("NAME=value"); empty: the app's own.
    QStringList environment;
    // Empty: the app's working folder.
    QString workingFolder;
    // Standard error goes to the null device, so the output holds standard output only.
    bool outputOnly = false;
};

namespace ProcessRunner {

inline constexpr int terminateGraceMs = 2000;

// For code that is not on the main thread, or wants to combine futures: `.result()` blocks.
// Do not chain `.then(context, ...)` with a context that may be destroyed before the tool
// ends (Qt 6.4 does not guard it); use the overload below for that.
QFuture<ProcessResult> run(const QString &executable, const QStringList &arguments, double timeoutSeconds);
QFuture<ProcessResult> run(const QString &executable, const QStringList &arguments, double timeoutSeconds,
                           const ProcessOptions &options);

// For models: `done` runs on the receiver's thread (call this from that thread, usually the
// main one), and not at all when the receiver is destroyed first. The tool still runs to its
// end or time-out.
void run(const QString &executable, const QStringList &arguments, double timeoutSeconds,
         QObject *receiver, std::function<void(const ProcessResult &)> done);

// Returns once no tool runs any more (each still ends by itself or at its time-out). For an
// owner that must not be outlived by what it started, such as a test and its folders.
void waitForRunningTools();

} // namespace ProcessRunner
