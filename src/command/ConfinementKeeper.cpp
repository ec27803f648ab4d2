#include "command/ConfinementKeeper.h"

#include "command/ConfinedEnvironment.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ConfinementKeeper {

namespace {

// Every process this one has (the run's, adopted when their parent ended first).
void killChildren()
{
    const pid_t self = ::getpid();
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != 0)
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char text[512];
        const ssize_t got = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (got <= 0)
            continue;
        text[got] = 0;
        // "pid (name) state ppid …", the name may hold anything but the last ')'.
        const char *after = std::strrchr(text, ')');
        char state = 0;
        long parent = 0;
        if (after && std::sscanf(after + 1, " %c %ld", &state, &parent) == 2 && parent == self)
            ::kill(pid_t(pid), SIGKILL);
    }
    ::closedir(proc);
}

struct Start final
{
    Keeper *keeper;
    int null;
    pid_t keeperPid;
};

// bubblewrap's process, before it runs bubblewrap: the keeper's memory is its own until then,
// so it only makes calls (and sets errno, which the keeper does not read).
int startBubblewrap(void *data)
{
    const Start &start = *static_cast<const Start *>(data);
    const Ends &ends = start.keeper->ends;
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The keeper ended before the line above took hold: it must not run on.
    if (::getppid() != start.keeperPid)
        ::_exit(127);
    // The command gets the broken pipe's signal as it would anywhere.
    ::signal(SIGPIPE, SIG_DFL);
    ::dup2(start.null, STDIN_FILENO);
    ::dup2(ends.out, STDOUT_FILENO);
    ::dup2(ends.err, STDERR_FILENO);
    const int told = ::fcntl(ends.info, F_DUPFD_CLOEXEC, 10);
    const int waits = ::fcntl(ends.block, F_DUPFD_CLOEXEC, 10);
    ::dup2(told, 3);
    ::dup2(waits, 4);
    // Whatever the agent's shell left open stays outside.
    ::close_range(5, ~0U, 0);
    if (!ConfinedEnvironment::joinNewSessionKeyring()) {
        constexpr char line[] = "This command can't run here: it could not be given a key ring of its own.\n";
        // Said on the run's own error stream; a short write loses only the line.
        [[maybe_unused]] const ssize_t said = ::write(STDERR_FILENO, line, sizeof line - 1);
        ::_exit(126);
    }
    ::execve(start.keeper->argv.front(), start.keeper->argv.data(), start.keeper->envp.data());
    ::_exit(127);
}

void writeByte(int fd)
{
    const char byte = 'x';
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

} // namespace

void keep(Keeper &keeper)
{
    Ends &ends = keeper.ends;
    ::setsid();
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    for (int fd : keeper.closed)
        ::close(fd);
    {
        char word = 0;
        ssize_t got = 0;
        while ((got = ::read(ends.go, &word, 1)) < 0 && errno == EINTR) {
        }
        ::close(ends.go);
        // Its parent ended before it knew how the run is held.
        if (got != 1) {
            if (keeper.layer)
                BuildLayer::remove(*keeper.layer);
            ::_exit(1);
        }
        if (word == 'g')
            ::close(ends.place);
    }
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::dup2(null, fd);
    Start start{&keeper, null, ::getpid()};
    // It shares this process's memory until it runs bubblewrap: no copy of it is made for the
    // few calls before.
    alignas(16) static char stack[64 * 1024];
    const pid_t bubblewrap = ::clone(startBubblewrap, stack + sizeof stack, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    for (int fd : {ends.out, ends.err, ends.info, ends.block})
        ::close(fd);
    // The run learns that bubblewrap could not be started from this pipe closing unwritten.
    if (bubblewrap > 0)
        writeByte(ends.ready);
    ::close(ends.ready);
    // Woken at once when bubblewrap ends, not at the next look.
    const int ended = bubblewrap > 0 ? int(::syscall(SYS_pidfd_open, bubblewrap, 0)) : -1;
    int code = 1;
    bool stopping = bubblewrap < 0;
    bool reaped = bubblewrap <= 0;
    int grace = 0;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, WNOHANG);
        if (done < 0 && errno == ECHILD)
            break;
        if (done == bubblewrap && bubblewrap > 0) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            reaped = true;
            // Its sandbox's first process, adopted here, ends with it by itself: a moment is
            // given before the look for it and the kill.
            if (!stopping)
                grace = 50;
            // Whatever it leaves is adopted here, and goes with it.
            stopping = true;
        }
        if (done > 0)
            continue;
        if (!stopping) {
            struct pollfd told[2] = {{ends.alive, POLLIN, 0}, {ended, POLLIN, 0}};
            if (::poll(told, 2, ended >= 0 ? 100 : 10) > 0 && (told[0].revents & (POLLIN | POLLHUP | POLLERR))) {
                char byte = 0;
                const ssize_t got = ::read(ends.alive, &byte, 1);
                if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
                    stopping = true;
            }
        }
        if (stopping && grace > 0) {
            --grace;
            ::usleep(100);
            continue;
        }
        if (stopping) {
            if (!reaped)
                ::kill(-bubblewrap, SIGKILL);
            killChildren();
            ::usleep(2 * 1000);
        }
    }
    // Until here a sandbox that lost its parent could still have started its command.
    ::close(ends.hold);
    // Nothing of the run is left to write into the layer; with no parent to carry it, it goes.
    if (keeper.layer && ::getppid() != keeper.parent)
        BuildLayer::remove(*keeper.layer);
    ::_exit(code);
}

} // namespace ConfinementKeeper
