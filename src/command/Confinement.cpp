#include "command/Confinement.h"

#include "command/GitSettingsCopy.h"
#include "command/LateSecrets.h"
#include "command/NotchToolServer.h"
#include "platform/LaunchHooks.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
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

// The empty file inside a run that covers what is made with a secret name while it runs.
constexpr const char *lateCover = "/run/.confine-empty";

// Folders that hold what other programs of the session reach each other through (sockets of
// the bus, the agent, the display, this app) or leave behind: a confined run gets them empty.
QStringList freshFolders()
{
    return {QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QStringLiteral("/run"), QStringLiteral("/dev/shm")};
}

// The places outside the home a run never sees, each an empty folder, apart from the working
// and writable folders should they lie in one.
QStringList absentArguments(const QString &home, const QString &folder, const QString &writable)
{
    QStringList args;
    for (const QString &place : HomeView::absentOutside()) {
        if (!QFileInfo(place).isDir() || QFileInfo(place).isSymLink() || inside(place, QStringLiteral("/run")))
            continue;
        args << QStringLiteral("--tmpfs") << place << QStringLiteral("--remount-ro") << place;
        for (const QString &kept : {folder, writable}) {
            if (!kept.isEmpty() && !inside(kept, home) && inside(kept, place))
                args << QStringLiteral("--ro-bind") << kept << kept;
        }
    }
    return args;
}

// An empty folder over the home, and what the view shows bound back into it, read-only.
QStringList homeViewArguments(const QString &homeFolder, const Home &home, const QString &writable)
{
    QStringList args;
    if (!QFileInfo(homeFolder).isDir())
        return args;
    args << QStringLiteral("--tmpfs") << homeFolder;
    for (const auto &[path, target] : home.shown.links) {
        if (!target.isEmpty())
            args << QStringLiteral("--symlink") << target << path;
    }
    for (const QString &place : home.shown.places) {
        if (place == writable)
            continue;
        args << QStringLiteral("--ro-bind") << place << place;
    }
    for (const auto &[copy, at] : home.copies) {
        if (home.shown.gitSettings.contains(at))
            args << QStringLiteral("--ro-bind") << copy << at;
    }
    return args;
}

// Secret places and names inside what is shown: an empty folder or an empty regular file each;
// a repository's settings as a copy without their credentials.
QStringList hiddenArguments(const SecretPlaces::Present &hidden, const Home &home, const QString &homeFolder,
                            const QStringList &kept)
{
    QStringList args;
    // A secret place already absent from the view is left so: covering it would make it appear.
    const QStringList absentOutside = HomeView::absentOutside();
    const auto absent = [&](const QString &place) {
        if (std::any_of(kept.begin(), kept.end(), [&](const QString &k) { return !k.isEmpty() && k != homeFolder && inside(place, k); }))
            return false;
        if (inside(place, homeFolder))
            return std::none_of(home.shown.places.begin(), home.shown.places.end(), [&](const QString &p) { return inside(place, p); });
        return std::any_of(absentOutside.begin(), absentOutside.end(), [&](const QString &a) { return inside(place, a); });
    };
    for (const QString &place : hidden.folders) {
        if (!absent(place))
            args << QStringLiteral("--tmpfs") << place << QStringLiteral("--remount-ro") << place;
    }
    const QString empty = home.emptyFile.isEmpty() ? QStringLiteral("/dev/null") : home.emptyFile;
    for (const QString &place : hidden.files) {
        if (!absent(place))
            args << QStringLiteral("--ro-bind") << empty << place;
    }
    for (const auto &[copy, at] : home.copies) {
        if (hidden.gitSettings.contains(at) && !absent(at))
            args << QStringLiteral("--ro-bind") << copy << at;
    }
    return args;
}

// The empty regular file that stands in for each hidden one, remade should it have grown.
QString emptyFile(const QString &cache)
{
    const QString path = cache + QStringLiteral("/empty");
    const QFileInfo info(path);
    if (info.isFile() && !info.isSymLink() && info.size() == 0)
        return path;
    QDir().mkpath(cache);
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadUser);
    return path;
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

bool dropsVariable(const QString &name)
{
    const QString upper = name.toUpper();
    for (const char *word : {"KEY", "SECRET", "TOKEN", "PASSWORD", "CREDENTIAL"}) {
        if (upper.contains(QLatin1String(word)))
            return true;
    }
    for (const char *session : {"SSH_AUTH_SOCK", "GPG_AGENT_INFO", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY",
                                "XAUTHORITY", "SESSION_MANAGER"}) {
        if (name == QLatin1String(session))
            return true;
    }
    return false;
}

Home homeFor(const HomeView::Shown &shown, const SecretPlaces::Present &hidden)
{
    Home view;
    view.shown = shown;
    const QString cache = HomeView::cacheFolder();
    for (const QString &settings : view.shown.gitSettings + hidden.gitSettings) {
        const QString copy = GitSettingsCopy::copyOf(settings, cache + QStringLiteral("/copies"));
        if (!copy.isEmpty())
            view.copies.append({copy, settings});
    }
    view.emptyFile = emptyFile(cache);
    return view;
}

QStringList scannedFolders(const HomeView::Shown &shown, const QString &folder, const QString &writable)
{
    const QString homeFolder = canonical(homeDir());
    QStringList folders;
    for (const QString &place : shown.places) {
        if (QFileInfo(place).isDir())
            folders.append(place);
    }
    for (const QString &place : {folder, writable}) {
        if (!place.isEmpty() && place != homeFolder)
            folders.append(place);
    }
    for (const auto &link : shown.links) {
        const QString target = QFileInfo(link.first).canonicalFilePath();
        // A link to the root or above the home shows the system, which no scan covers.
        if (!target.isEmpty() && QFileInfo(target).isDir() && !inside(target, homeFolder) && !inside(homeFolder, target))
            folders.append(target);
    }
    folders.removeDuplicates();
    return folders;
}

QStringList bubblewrapArguments(const QStringList &command, const QString &folder, const QString &writable,
                                const SecretPlaces::Present &hidden, const Home &home)
{
    const QString homeFolder = canonical(homeDir());
    QStringList args{QStringLiteral("--ro-bind"), QStringLiteral("/"), QStringLiteral("/"),
                     QStringLiteral("--dev"), QStringLiteral("/dev"), QStringLiteral("--proc"), QStringLiteral("/proc"),
                     QStringLiteral("--unshare-all"), QStringLiteral("--cap-drop"), QStringLiteral("ALL"),
                     QStringLiteral("--die-with-parent"), QStringLiteral("--new-session")};
    const QStringList fresh = freshFolders();
    for (const QString &place : fresh) {
        if (QFileInfo(place).isDir() && !QFileInfo(place).isSymLink())
            args << QStringLiteral("--tmpfs") << place;
    }
    // What the watcher of late secrets covers them with.
    if (!home.emptyFile.isEmpty() && QFileInfo(QStringLiteral("/run")).isDir() && !QFileInfo(QStringLiteral("/run")).isSymLink())
        args << QStringLiteral("--ro-bind") << home.emptyFile << QLatin1String(lateCover);
    args += absentArguments(homeFolder, folder, writable);
    args += homeViewArguments(homeFolder, home, writable);
    // The working folder stays visible even when it lives in a fresh folder.
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && !inside(folder, homeFolder)
        && std::any_of(fresh.begin(), fresh.end(), [&](const QString &f) { return inside(folder, f); }))
        args << QStringLiteral("--ro-bind") << folder << folder;
    if (!writable.isEmpty())
        args << QStringLiteral("--bind") << writable << writable;
    // The session's own sockets and files (the bus, the keyring, this app's instance).
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        const QString path = canonical(runtime);
        if (!inside(homeFolder, path) && !inside(folder, path) && (writable.isEmpty() || !inside(writable, path))
            && !HomeView::hides(path, folder))
            args << QStringLiteral("--tmpfs") << path;
    }
    args += hiddenArguments(hidden, home, homeFolder, {folder, writable});
    if (QFileInfo(homeFolder).isDir())
        args << QStringLiteral("--remount-ro") << homeFolder;
    args << QStringLiteral("--setenv") << QStringLiteral("TMPDIR") << QStringLiteral("/tmp");
    // A build keeps its caches in the private folder, never beside the person's own.
    if (!writable.isEmpty()) {
        args << QStringLiteral("--setenv") << QStringLiteral("XDG_CACHE_HOME") << QStringLiteral("/tmp/.cache")
             << QStringLiteral("--setenv") << QStringLiteral("GOCACHE") << QStringLiteral("/tmp/.cache/go-build")
             << QStringLiteral("--setenv") << QStringLiteral("npm_config_cache") << QStringLiteral("/tmp/.npm")
             << QStringLiteral("--setenv") << QStringLiteral("PYTHONPYCACHEPREFIX") << QStringLiteral("/tmp/.pycache")
             << QStringLiteral("--setenv") << QStringLiteral("CCACHE_DIR") << QStringLiteral("/tmp/.ccache");
    }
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
    const HomeView::Shown view = HomeView::shown(folder, HomeView::pathFolders());
    const SecretPlaces::Present hidden = SecretPlaces::present(scannedFolders(view, folder, writable));
    const QStringList args = bubblewrapArguments(request->command, folder, writable, hidden, homeFor(view, hidden));

    QList<QByteArray> bytes{program.toLocal8Bit()};
    for (const QString &arg : args)
        bytes.append(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &arg : bytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    QList<QByteArray> variables;
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        if (!dropsVariable(QString::fromLocal8Bit(entry.left(entry.indexOf('=')))))
            variables.append(entry);
    }
    std::vector<char *> envp;
    for (QByteArray &variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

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
        // Whatever the agent's shell left open stays outside.
        ::close_range(3, ~0U, 0);
        ::execve(argv.front(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::setpgid(child, child);
    ::close(out[1]);
    ::close(err[1]);
    // What the build writes in its own folder is its own; everything else shown is watched.
    QStringList watched;
    for (const QString &place : std::as_const(hidden.walked)) {
        if (writable.isEmpty() || !inside(place, writable))
            watched.append(place);
    }
    const pid_t watcher = LateSecrets::watch(child, watched, lateCover);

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
    if (watcher > 0) {
        ::kill(watcher, SIGKILL);
        ::waitpid(watcher, nullptr, 0);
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
