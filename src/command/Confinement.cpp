#include "command/Confinement.h"

#include "command/NotchToolServer.h"
#include "platform/LaunchHooks.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Confinement {

namespace {

bool inside(const QString &path, const QString &place)
{
    return path == place || path.startsWith(place == QStringLiteral("/") ? place : place + QLatin1Char('/'));
}

QString canonical(const QString &path)
{
    const QString found = QFileInfo(path).canonicalFilePath();
    return found.isEmpty() ? QDir::cleanPath(path) : found;
}

QString shellQuoted(const QString &word)
{
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Folders that hold what other programs of the session reach each other through (sockets of
// the bus, the agent, the display, this app) or leave behind: a confined run gets them empty.
QStringList freshFolders()
{
    return {QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QStringLiteral("/run"), QStringLiteral("/dev/shm")};
}

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

void say(int fd, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    writeAll(fd, bytes.constData(), size_t(bytes.size()));
}

struct Request final
{
    int seconds = defaultSeconds;
    QString writable;
    QStringList command;
};

std::optional<Request> parse(const QStringList &words)
{
    Request request;
    qsizetype i = 0;
    for (; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (word == QStringLiteral("--")) {
            ++i;
            break;
        }
        if (word == QStringLiteral("--seconds") && i + 1 < words.size()) {
            bool number = false;
            const int seconds = words.at(++i).toInt(&number);
            if (!number || seconds < 1 || seconds > 24 * 3600)
                return std::nullopt;
            request.seconds = seconds;
        } else if (word == QStringLiteral("--write") && i + 1 < words.size()) {
            request.writable = words.at(++i);
        } else {
            return std::nullopt;
        }
    }
    request.command = words.mid(i);
    if (request.command.isEmpty())
        return std::nullopt;
    return request;
}

} // namespace

QString bubblewrapProgram()
{
    if (const auto given = LaunchHooks::bubblewrap())
        return *given;
    return QStandardPaths::findExecutable(QStringLiteral("bwrap"));
}

bool available()
{
    static QMutex mutex;
    static QHash<QString, bool> tried;
    const QString program = bubblewrapProgram();
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return false;
    const QMutexLocker lock(&mutex);
    const auto known = tried.constFind(program);
    if (known != tried.constEnd())
        return *known;
    QProcess probe;
    probe.setProgram(program);
    probe.setArguments({QStringLiteral("--ro-bind"), QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("--unshare-all"),
                        QStringLiteral("--cap-drop"), QStringLiteral("ALL"), QStringLiteral("--die-with-parent"),
                        QStringLiteral("--new-session"), QStringLiteral("--proc"), QStringLiteral("/proc"),
                        QStringLiteral("--dev"), QStringLiteral("/dev"), QStringLiteral("--tmpfs"), QStringLiteral("/tmp"),
                        QStringLiteral("true")});
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start();
    bool works = probe.waitForStarted(5000) && probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit
        && probe.exitCode() == 0;
    if (probe.state() != QProcess::NotRunning) {
        probe.kill();
        probe.waitForFinished(1000);
        works = false;
    }
    tried.insert(program, works);
    return works;
}

QString unavailableSentence()
{
    if (available())
        return {};
    return QStringLiteral("Every command asks first: this computer can't run commands in a sandbox (bubblewrap is "
                          "missing or not allowed to make namespaces).");
}

QString writableFolder(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    const QString path = canonical(folder);
    const QString home = canonical(homeDir());
    if (path == QStringLiteral("/") || inside(home, path))
        return {};
    for (const QString &root : SecretPlaces::roots()) {
        if (inside(path, root) || inside(root, path))
            return {};
    }
    return path;
}

std::optional<QString> wrap(const QString &command, const QString &writable)
{
    if (command.contains(QChar(0)))
        return std::nullopt;
    // `cd` alone is the shell's own word: it runs no program, and inside a confinement the
    // agent's folder would not move.
    static const QRegularExpression loneCd(QStringLiteral(R"(^\s*cd(\s+(~|[\w./~+-]+|'[^']*'|"[^"$`\\]*"))?\s*$)"));
    if (loneCd.match(command).hasMatch())
        return command;
    QString executable = LaunchHooks::executable().value_or(QString());
    QStringList pairs;
    {
        NotchServerCommand own = notchServerCommand();
        if (executable.isEmpty())
            executable = own.command;
        // The server's pairs, without its own word: the resolved data folder first, which the
        // verb hides wherever a launch pair put it, and the settings suite.
        pairs = own.arguments;
        pairs.removeLast();
    }
    QStringList words{shellQuoted(executable)};
    for (const QString &pair : std::as_const(pairs))
        words.append(shellQuoted(pair));
    words << QStringLiteral("confine");
    const int seconds = LaunchHooks::confineSeconds();
    words << QStringLiteral("--seconds") << QString::number(seconds > 0 ? seconds : defaultSeconds);
    const QString folder = writableFolder(writable);
    if (!folder.isEmpty())
        words << QStringLiteral("--write") << shellQuoted(folder);
    words << QStringLiteral("--") << QStringLiteral("bash") << QStringLiteral("-c") << shellQuoted(command);
    return words.join(QLatin1Char(' '));
}

std::optional<QJsonObject> confinedInput(const QJsonObject &input, const QString &writable)
{
    const QJsonValue command = input.value(QStringLiteral("command"));
    if (!command.isString())
        return std::nullopt;
    const std::optional<QString> wrapped = wrap(command.toString(), writable);
    if (!wrapped)
        return std::nullopt;
    QJsonObject confined = input;
    confined.insert(QStringLiteral("command"), *wrapped);
    return confined;
}

QStringList bubblewrapArguments(const QStringList &command, const QString &folder, const QString &writable,
                                const SecretPlaces::Present &hidden)
{
    const QString home = canonical(homeDir());
    QStringList args{QStringLiteral("--ro-bind"), QStringLiteral("/"), QStringLiteral("/"),
                     QStringLiteral("--dev"), QStringLiteral("/dev"), QStringLiteral("--proc"), QStringLiteral("/proc"),
                     QStringLiteral("--unshare-all"), QStringLiteral("--cap-drop"), QStringLiteral("ALL"),
                     QStringLiteral("--die-with-parent"), QStringLiteral("--new-session")};
    const QStringList fresh = freshFolders();
    for (const QString &place : fresh) {
        if (QFileInfo(place).isDir() && !QFileInfo(place).isSymLink())
            args << QStringLiteral("--tmpfs") << place;
    }
    // The home and the working folder stay visible even when they live in a fresh folder.
    for (const QString &place : {home, folder}) {
        if (place.isEmpty() || !QFileInfo(place).isDir())
            continue;
        if (std::any_of(fresh.begin(), fresh.end(), [&](const QString &f) { return inside(place, f); }))
            args << QStringLiteral("--ro-bind") << place << place;
    }
    if (!writable.isEmpty())
        args << QStringLiteral("--bind") << writable << writable;
    // The session's own sockets and files (the bus, the keyring, this app's instance).
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        const QString path = canonical(runtime);
        if (!inside(home, path) && !inside(folder, path) && (writable.isEmpty() || !inside(writable, path)))
            args << QStringLiteral("--tmpfs") << path;
    }
    for (const QString &place : hidden.folders)
        args << QStringLiteral("--tmpfs") << place << QStringLiteral("--remount-ro") << place;
    for (const QString &place : hidden.files)
        args << QStringLiteral("--ro-bind") << QStringLiteral("/dev/null") << place;
    args << QStringLiteral("--setenv") << QStringLiteral("TMPDIR") << QStringLiteral("/tmp");
    // A build keeps its caches in the private folder, never beside the person's own.
    if (!writable.isEmpty()) {
        args << QStringLiteral("--setenv") << QStringLiteral("XDG_CACHE_HOME") << QStringLiteral("/tmp/.cache")
             << QStringLiteral("--setenv") << QStringLiteral("GOCACHE") << QStringLiteral("/tmp/.cache/go-build")
             << QStringLiteral("--setenv") << QStringLiteral("npm_config_cache") << QStringLiteral("/tmp/.npm")
             << QStringLiteral("--setenv") << QStringLiteral("PYTHONPYCACHEPREFIX") << QStringLiteral("/tmp/.pycache")
             << QStringLiteral("--setenv") << QStringLiteral("CCACHE_DIR") << QStringLiteral("/tmp/.ccache");
    }
    for (const char *name : {"SSH_AUTH_SOCK", "GPG_AGENT_INFO", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
        args << QStringLiteral("--unsetenv") << QLatin1String(name);
    if (!folder.isEmpty())
        args << QStringLiteral("--chdir") << folder;
    args << QStringLiteral("--") << command;
    return args;
}

int run(const QStringList &words)
{
    const std::optional<Request> request = parse(words);
    if (!request) {
        say(STDERR_FILENO, QStringLiteral("Usage: confine [--seconds N] [--write <folder>] -- <program> [arguments…]"));
        return 2;
    }
    // Ends with the agent's shell that started it, and so does everything below it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const QString program = bubblewrapProgram();
    if (program.isEmpty()) {
        say(STDERR_FILENO, QStringLiteral("This command can't run here: bubblewrap (bwrap) is not installed."));
        return 126;
    }
    const QString folder = canonical(QDir::currentPath());
    const QString writable = writableFolder(request->writable);
    QStringList scanned{homeDir(), folder};
    if (!writable.isEmpty())
        scanned.append(writable);
    const QStringList args = bubblewrapArguments(request->command, folder, writable, SecretPlaces::present(scanned));

    QList<QByteArray> bytes{program.toLocal8Bit()};
    for (const QString &arg : args)
        bytes.append(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &arg : bytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return 1;
    const pid_t child = ::fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        ::setpgid(0, 0);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execv(argv.front(), argv.data());
        ::_exit(127);
    }
    ::setpgid(child, child);
    ::close(out[1]);
    ::close(err[1]);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(request->seconds);
    struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    const int targets[2] = {STDOUT_FILENO, STDERR_FILENO};
    qint64 shown = 0;
    bool open[2] = {true, true};
    bool timedOut = false;
    bool cut = false;
    char buffer[16384];
    while ((open[0] || open[1]) && !timedOut && !cut) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        for (int i = 0; i < 2; ++i)
            fds[i].fd = open[i] ? (i == 0 ? out[0] : err[0]) : -1;
        const int ready = ::poll(fds, 2, int(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2 && !cut; ++i) {
            if (!open[i] || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                if (got == 0 || (errno != EINTR && errno != EAGAIN))
                    open[i] = false;
                continue;
            }
            const qint64 room = outputCap - shown;
            const qint64 keep = std::min<qint64>(room, got);
            writeAll(targets[i], buffer, size_t(keep));
            shown += keep;
            if (got > room)
                cut = true;
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    // A command that closed its output may still run: the limit holds until it has ended.
    int status = 0;
    for (;;) {
        if (timedOut || cut)
            ::kill(-child, SIGKILL);
        const pid_t ended = ::waitpid(child, &status, timedOut || cut ? 0 : WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR))
            break;
        if (ended == 0) {
            if (Clock::now() >= deadline)
                timedOut = true;
            else
                ::usleep(20 * 1000);
        }
    }
    if (cut) {
        say(STDOUT_FILENO, QStringLiteral("\n[Output cut here: the command printed more than %1 KB.]").arg(outputCap / 1024));
        return 1;
    }
    if (timedOut) {
        say(STDOUT_FILENO, QStringLiteral("\n[Stopped after %1 seconds: a command that runs without asking has a time limit.]")
                               .arg(request->seconds));
        return timeLimitExit;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

} // namespace Confinement
