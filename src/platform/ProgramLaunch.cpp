/*
 * Spawns a program on a pool thread, watches it until it exits or a time-out passes, and hands the
 * outcome to the receiver's thread. start() ties a promise to a watcher and queues launch(), which
 * spawns and then alternates between checking for the exit and emptying the standard error pipe
 * with drain(). A program that outlives the time-out passes, with the read end of its pipe and the
 * duty to reap it, to a detached thread.
 */
#include "platform/ProgramLaunch.h"

#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

extern char **environ;

namespace {

// The pool is never deleted, so no static destructor waits for its threads at exit. Eight launches
// run at a time; a ninth is queued, and its time-out starts only after its own spawn.
QThreadPool &launchThreads()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(8);
        return made;
    }();
    return *pool;
}

// Reads what is there now without blocking; false once every writer has closed the pipe.
bool drain(int fd, QByteArray &into)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, n);
            continue;
        }
        if (n == 0)
            return false;
        // EAGAIN means the pipe is empty for now but a writer still holds it. Errors other than
        // these count as closed.
        return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

LaunchResult launch(const QString &program, const QStringList &arguments, int timeoutMs)
{
    LaunchResult result;
    int pipeFds[2];
    // Close-on-exec keeps both ends out of programs spawned meanwhile by other threads; the copy
    // made as descriptor 2 loses the flag and survives the exec.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.errorOutput = QString::fromLocal8Bit(strerror(errno));
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    // Nothing else of the app's (its X connection, sockets, files) goes to the opened app.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A blocked mask and ignored signals would be inherited through the exec, so both are reset
    // for the new program.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A session of its own: the opened app is nobody's child in our terminal or process group.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<QByteArray> words;
    words.push_back(program.toLocal8Bit());
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    // These pointers lead into the buffers of words, which must be complete before the first is
    // taken and must outlive the spawn.
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipeFds[1]);
    const int readFd = pipeFds[0];
    // posix_spawnp returns the error number itself instead of setting errno.
    if (spawned != 0) {
        ::close(readFd);
        result.errorOutput = QString::fromLocal8Bit(strerror(spawned));
        return result;
    }
    result.started = true;
    ::fcntl(readFd, F_SETFL, ::fcntl(readFd, F_GETFL) | O_NONBLOCK);

    QByteArray error;
    bool open = true;
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        int status = 0;
        // The exit is checked before the deadline, so a program that ended just in time still
        // reports its status.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // Picks up what was written between the last read and the exit; being non-blocking, it
            // does not wait for a background child that holds the pipe.
            if (open)
                drain(readFd, error);
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
            break;
        }
        if (done < 0 && errno != EINTR) {
            result.status = -1;
            break;
        }
        if (deadline.hasExpired()) {
            result.stillRunning = true;
            break;
        }
        // Waits at most 20 ms per round. After the pipe has closed, poll would return at once and
        // spin, so a plain sleep takes its place.
        if (open) {
            pollfd p{readFd, POLLIN, 0};
            ::poll(&p, 1, 20);
            open = drain(readFd, error);
        } else {
            ::usleep(20000);
        }
    }
    // Decoded in one go, so a multi-byte character split between two reads stays whole.
    result.errorOutput = QString::fromUtf8(error);
    if (!result.stillRunning) {
        ::close(readFd);
        return result;
    }
    // Left running: its standard error is read to the end so that it never dies of a full or
    // closed pipe, then its exit is collected.
    std::thread([pid, readFd] {
        ::fcntl(readFd, F_SETFL, ::fcntl(readFd, F_GETFL) & ~O_NONBLOCK);
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(readFd, buffer, sizeof buffer);
            if (n > 0 || (n < 0 && errno == EINTR))
                continue;
            break;
        }
        ::close(readFd);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return result;
}

} // namespace

namespace ProgramLaunch {

void start(const QString &program, const QStringList &arguments, int timeoutMs, QObject *receiver,
           std::function<void(const LaunchResult &)> done)
{
    // QPromise can't be copied; the shared pointer lets the pool's task hold it, even after the
    // receiver is gone.
    auto promise = std::make_shared<QPromise<LaunchResult>>();
    // Owned by the receiver: when it goes first, the watcher goes with it and nothing is called.
    auto *watcher = new QFutureWatcher<LaunchResult>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)] {
        const LaunchResult result = watcher->future().resultCount() > 0 ? watcher->result() : LaunchResult{};
        watcher->deleteLater();
        if (done)
            done(result);
    });
    // Set only after the connection above, so the finished signal can't be missed.
    watcher->setFuture(promise->future());
    promise->start();
    launchThreads().start([promise, program, arguments, timeoutMs] {
        promise->addResult(launch(program, arguments, timeoutMs));
        promise->finish();
    });
}

} // namespace ProgramLaunch
