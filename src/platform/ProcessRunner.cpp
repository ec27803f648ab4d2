#include "platform/ProcessRunner.h"
#include "platform/ProcFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFutureWatcher>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QPromise>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

// Tools mostly wait, so they get threads of their own rather than the CPU-bound global pool.
// Never destroyed: the post routine below ends what still runs when the application goes.
QThreadPool &toolThreads()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(64);
        return made;
    }();
    return *pool;
}

// The process groups of the tools running now, so that quitting ends them.
std::mutex g_runningMutex;
QSet<qint64> g_runningGroups;
bool g_quitting = false;

void signalGroup(qint64 group, int signal)
{
    // A tool that failed to get its own group is at least signalled itself.
    if (::kill(pid_t(-group), signal) != 0 && errno == ESRCH)
        ::kill(pid_t(group), signal);
}

// Zombies do not count: an orphan's zombie waits for its reaper, which may take its time.
bool groupHasLiveMembers(qint64 group)
{
    if (::kill(pid_t(-group), 0) != 0)
        return false;
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        // The state, then the parent and the group.
        const auto stat = ProcFiles::stat(processes.next());
        if (!stat || stat->fields.size() <= 2)
            continue;
        const QList<QByteArray> &fields = stat->fields;
        if (fields[2].toLongLong() == group && fields[0] != "Z" && fields[0] != "X")
            return true;
    }
    return false;
}

void endRunningTools()
{
    const auto signalAll = [](int signal) {
        std::lock_guard lock(g_runningMutex);
        g_quitting = true;
        for (const qint64 group : std::as_const(g_runningGroups))
            signalGroup(group, signal);
    };
    signalAll(SIGTERM);
    if (!toolThreads().waitForDone(ProcessRunner::terminateGraceMs)) {
        signalAll(SIGKILL);
        toolThreads().waitForDone();
    }
}

} // namespace

void ProcessRunner::waitForRunningTools()
{
    toolThreads().waitForDone();
}

namespace {

void registerQuitRoutine()
{
    static std::once_flag once;
    std::call_once(once, [] { qAddPostRoutine(endRunningTools); });
}

QDeadlineTimer deadlineAfter(double seconds)
{
    if (std::isinf(seconds) && seconds > 0)
        return QDeadlineTimer(QDeadlineTimer::Forever);
    if (!(seconds > 0))
        return QDeadlineTimer(0);
    return QDeadlineTimer(std::llround(std::min(seconds, 1.0e9) * 1000.0));
}

// Waits for the tool to exit or the deadline to pass; QProcess keeps reading the pipe meanwhile.
// It returns once the tool itself has exited, whoever else still holds the pipe.
void waitUntil(QProcess &process, const QDeadlineTimer &deadline)
{
    while (process.state() != QProcess::NotRunning) {
        if (deadline.isForever()) {
            process.waitForFinished(-1);
            continue;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return;
        process.waitForFinished(int(std::min<qint64>(left, INT_MAX)));
    }
}

ProcessResult runTool(const QString &executable, const QStringList &arguments, double timeoutSeconds,
                      const ProcessOptions &options)
{
    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    if (!options.environment.isEmpty())
        process.setEnvironment(options.environment);
    if (!options.workingFolder.isEmpty())
        process.setWorkingDirectory(options.workingFolder);
    if (options.outputOnly)
        process.setStandardErrorFile(QProcess::nullDevice());
    else
        process.setProcessChannelMode(QProcess::MergedChannels);
    // A desktop app has nothing for a tool to read; a terminal's input is not the tool's.
    process.setStandardInputFile(QProcess::nullDevice());
    // Its own process group, so that ending it ends what it started too.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });

    {
        std::lock_guard lock(g_runningMutex);
        if (g_quitting)
            return {-1, QStringLiteral("The application is quitting.")};
    }
    process.start();
    if (!process.waitForStarted(-1))
        return {-1, process.errorString()};

    const qint64 group = process.processId();
    {
        std::lock_guard lock(g_runningMutex);
        g_runningGroups.insert(group);
        if (g_quitting)
            signalGroup(group, SIGTERM);
    }

    waitUntil(process, deadlineAfter(timeoutSeconds));
    const bool timedOut = process.state() != QProcess::NotRunning;
    if (timedOut) {
        signalGroup(group, SIGTERM);
        const QDeadlineTimer grace(ProcessRunner::terminateGraceMs);
        waitUntil(process, grace);
        if (process.state() != QProcess::NotRunning) {
            signalGroup(group, SIGKILL);
            process.waitForFinished(-1);
        } else {
            // The tool obeyed; what it started gets the same grace, then the same end.
            while (groupHasLiveMembers(group) && !grace.hasExpired())
                QThread::msleep(20);
            if (groupHasLiveMembers(group))
                signalGroup(group, SIGKILL);
        }
    }
    {
        std::lock_guard lock(g_runningMutex);
        g_runningGroups.remove(group);
    }

    // For a tool ended by a signal, QProcess gives the signal number as the exit code.
    return {process.exitCode(), QString::fromUtf8(process.readAll()), timedOut};
}

} // namespace

namespace ProcessRunner {

QFuture<ProcessResult> run(const QString &executable, const QStringList &arguments, double timeoutSeconds)
{
    return run(executable, arguments, timeoutSeconds, ProcessOptions{});
}

QFuture<ProcessResult> run(const QString &executable, const QStringList &arguments, double timeoutSeconds,
                           const ProcessOptions &options)
{
    registerQuitRoutine();
    auto promise = std::make_shared<QPromise<ProcessResult>>();
    QFuture<ProcessResult> future = promise->future();
    promise->start();
    toolThreads().start([promise, executable, arguments, timeoutSeconds, options] {
        promise->addResult(runTool(executable, arguments, timeoutSeconds, options));
        promise->finish();
    });
    return future;
}

void run(const QString &executable, const QStringList &arguments, double timeoutSeconds,
         QObject *receiver, std::function<void(const ProcessResult &)> done)
{
    // Owned by the receiver: when it goes first, the watcher goes with it and nothing is called.
    auto *watcher = new QFutureWatcher<ProcessResult>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)] {
        const ProcessResult result = watcher->result();
        watcher->deleteLater();
        if (done)
            done(result);
    });
    watcher->setFuture(run(executable, arguments, timeoutSeconds));
}

} // namespace ProcessRunner
