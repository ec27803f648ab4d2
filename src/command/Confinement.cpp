#include "command/Confinement.h"

#include "command/BuildLayer.h"
#include "command/ConfinementLimits.h"
#include "command/GitSettingsCopy.h"
#include "command/LateSecrets.h"
#include "command/NotchToolServer.h"
#include "platform/LaunchHooks.h"
#include "platform/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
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

// The empty file bound in at lateCover, if there is a place for it.
QString lateCoverSource(const Home &home)
{
    const QFileInfo run(QStringLiteral("/run"));
    return run.isDir() && !run.isSymLink() ? home.emptyFile : QString();
}

// Folders that hold what other programs of the session reach each other through (sockets of
// the bus, the agent, the display, this app) or leave behind: a confined run gets them empty.
QString cacheFolder()
{
    return QStringLiteral("/tmp/.cache");
}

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


// Every process this one has (the run's, adopted when their parent ended first). Safe after a
// fork of a process of one thread.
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

// `args` with each private folder given its size (a build's caches a folder of their own); the
// watch holds memory and processes. Answers the private folders. (The system's own count of
// processes is per user, not per run, and root passes it: it cannot hold a run.)
QList<std::pair<QString, qint64>> applyLimits(QStringList &args, const ConfinementLimits::Caps &caps, bool build)
{
    QList<std::pair<QString, qint64>> folders;
    QStringList limited;
    const qsizetype end = args.indexOf(QStringLiteral("--"));
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool fresh = i < end && arg == QStringLiteral("--tmpfs") && i + 1 < end
            && !(i + 3 < end && args.at(i + 2) == QStringLiteral("--remount-ro") && args.at(i + 3) == args.at(i + 1));
        if (!fresh) {
            limited << arg;
            continue;
        }
        const QString place = args.at(++i);
        limited << QStringLiteral("--size") << QString::number(caps.folder) << arg << place;
        folders.append({place, caps.folder});
        if (build && place == QStringLiteral("/tmp")) {
            limited << QStringLiteral("--size") << QString::number(caps.caches) << QStringLiteral("--tmpfs") << cacheFolder();
            folders.append({cacheFolder(), caps.caches});
        }
    }
    args = limited;
    return folders;
}

// The confinement's first process, as bubblewrap tells it; 0 when it does not in time.
pid_t sandboxProcess(int info, std::chrono::steady_clock::time_point deadline)
{
    QByteArray text;
    char buffer[1024];
    const auto until = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::seconds(5));
    while (!text.contains('}')) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        struct pollfd fd = {info, POLLIN, 0};
        if (::poll(&fd, 1, int(left)) < 0 && errno != EINTR)
            break;
        const ssize_t got = ::read(info, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            break;
        if (got > 0)
            text.append(buffer, got);
    }
    static const QRegularExpression pid(QStringLiteral(R"("child-pid"\s*:\s*(\d+))"));
    const auto match = pid.match(QString::fromUtf8(text));
    return match.hasMatch() ? pid_t(match.captured(1).toInt()) : 0;
}

// The run's keeper: a process of its own session, forked before anything is made in the
// person's folder, that makes the placeholders, starts bubblewrap and adopts whatever of the
// run outlives its parent. It ends the whole run when this process closes its end of `alive`
// or dies, and takes the placeholders away once nothing of the run is left. Its exit code is
// the run's. Everything it uses is made before the fork.
struct Keeper final
{
    std::vector<char *> argv;
    std::vector<char *> envp;
    // The build's layer, taken away here should the run's parent end before it.
    std::optional<BuildLayer::Layer> layer;
    pid_t parent = 0;
    std::vector<int> closed;
    int alive = -1;
    int ready = -1;
    int hold = -1;
    int out = -1;
    int err = -1;
    int info = -1;
    int block = -1;
    // What it waits on before anything is made: "g" once it is in the run's group (it lets go
    // of its place among the runs at once then), "p" to go on with the place.
    int go = -1;
    int place = -1;
};

[[noreturn]] void keep(Keeper &keeper)
{
    ::setsid();
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    for (int fd : keeper.closed)
        ::close(fd);
    {
        char word = 0;
        ssize_t got = 0;
        while ((got = ::read(keeper.go, &word, 1)) < 0 && errno == EINTR) {
        }
        ::close(keeper.go);
        // Its parent ended before it knew how the run is held.
        if (got != 1) {
            if (keeper.layer)
                BuildLayer::remove(*keeper.layer);
            ::_exit(1);
        }
        if (word == 'g')
            ::close(keeper.place);
    }
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::dup2(null, fd);
    const pid_t self = ::getpid();
    const pid_t bubblewrap = ::fork();
    if (bubblewrap == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The keeper ended before the line above took hold: it must not run on.
        if (::getppid() != self)
            ::_exit(127);
        // The command gets the broken pipe's signal as it would anywhere.
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(null, STDIN_FILENO);
        ::dup2(keeper.out, STDOUT_FILENO);
        ::dup2(keeper.err, STDERR_FILENO);
        const int told = ::fcntl(keeper.info, F_DUPFD_CLOEXEC, 10);
        const int waits = ::fcntl(keeper.block, F_DUPFD_CLOEXEC, 10);
        ::dup2(told, 3);
        ::dup2(waits, 4);
        // Whatever the agent's shell left open stays outside.
        ::close_range(5, ~0U, 0);
        ::execve(keeper.argv.front(), keeper.argv.data(), keeper.envp.data());
        ::_exit(127);
    }
    for (int fd : {keeper.out, keeper.err, keeper.info, keeper.block})
        ::close(fd);
    if (bubblewrap > 0)
        writeAll(keeper.ready, "x", 1);
    ::close(keeper.ready);
    int code = 1;
    bool stopping = bubblewrap < 0;
    bool reaped = bubblewrap <= 0;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, WNOHANG);
        if (done < 0 && errno == ECHILD)
            break;
        if (done == bubblewrap && bubblewrap > 0) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            reaped = true;
            // Whatever it leaves is adopted here, and goes with it.
            stopping = true;
        }
        if (done > 0)
            continue;
        if (!stopping) {
            struct pollfd told = {keeper.alive, POLLIN, 0};
            if (::poll(&told, 1, 10) > 0) {
                char byte = 0;
                const ssize_t got = ::read(keeper.alive, &byte, 1);
                if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
                    stopping = true;
            }
        }
        if (stopping) {
            if (!reaped)
                ::kill(-bubblewrap, SIGKILL);
            killChildren();
            ::usleep(2 * 1000);
        }
    }
    // Until here a sandbox that lost its parent could still have started its command.
    ::close(keeper.hold);
    if (keeper.layer && ::getppid() != keeper.parent)
        BuildLayer::remove(*keeper.layer);
    ::_exit(code);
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
    for (const QString &pair : LaunchHooks::confineLimitPairs())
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
                                const SecretPlaces::Present &hidden, const Home &home, const QStringList &writableMount)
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
    if (!lateCoverSource(home).isEmpty())
        args << QStringLiteral("--ro-bind") << home.emptyFile << QLatin1String(lateCover);
    args += absentArguments(homeFolder, folder, writable);
    args += homeViewArguments(homeFolder, home, writable);
    // The working folder stays visible even when it lives in a fresh folder.
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && !inside(folder, homeFolder)
        && std::any_of(fresh.begin(), fresh.end(), [&](const QString &f) { return inside(folder, f); }))
        args << QStringLiteral("--ro-bind") << folder << folder;
    args += writableMount;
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
             << QStringLiteral("--setenv") << QStringLiteral("npm_config_cache") << QStringLiteral("/tmp/.cache/npm")
             << QStringLiteral("--setenv") << QStringLiteral("PYTHONPYCACHEPREFIX") << QStringLiteral("/tmp/.cache/pycache")
             << QStringLiteral("--setenv") << QStringLiteral("CCACHE_DIR") << QStringLiteral("/tmp/.cache/ccache");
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
    // A bubblewrap that ended early must not end this process with its closed pipe.
    ::signal(SIGPIPE, SIG_IGN);
    const QString program = bubblewrapProgram();
    if (program.isEmpty()) {
        say(STDERR_FILENO, QStringLiteral("This command can't run here: bubblewrap (bwrap) is not installed."));
        return 126;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(request->seconds);
    const auto stoppedInTime = [&] {
        say(STDOUT_FILENO, QStringLiteral("\n[Stopped after %1 seconds: a command that runs without asking has a time limit.]")
                               .arg(request->seconds));
        return timeLimitExit;
    };
    // Only so many runs go at once, for all of the app's processes together; waiting counts
    // against the time limit. The place is held until the last process of the run has ended,
    // unless the run goes into the group that holds all runs together (below).
    int place = ConfinementLimits::takeRunPlace(deadline);
    if (place < 0)
        return stoppedInTime();
    const QString folder = canonical(QDir::currentPath());
    const QString writable = writableFolder(request->writable);
    const HomeView::Shown view = HomeView::shown(folder, HomeView::pathFolders());
    // Builds in one folder go one after another: each carries its work into it.
    Keeper keeper;
    if (!writable.isEmpty()) {
        const QString lock = QStringLiteral("folder-%1.lock")
                                 .arg(QString::fromLatin1(QCryptographicHash::hash(writable.toUtf8(), QCryptographicHash::Sha1).toHex()));
        if (ConfinementLimits::takeLock(lock, deadline) < 0)
            return stoppedInTime();
    }
    int places = ConfinementLimits::takeLock(QLatin1String(ConfinementLimits::placesLock), deadline, writable.isEmpty());
    if (places < 0)
        return stoppedInTime();
    // From what the last runs kept: the watcher holds each folder against it.
    SecretScan::Scan scan(SecretPlaces::scanRoots(scannedFolders(view, folder, writable)), SecretPlaces::scanCache());
    const SecretPlaces::Present hidden = SecretPlaces::present(scan.kept(writable));
    const Home home = homeFor(view, hidden);
    // What the build writes in its own folder is its own; everything else shown is watched, from
    // now on, while the sandbox is made.
    QList<SecretScan::Walked> watched;
    const QByteArray own = QFile::encodeName(writable);
    for (const SecretScan::Walked &place : hidden.walked) {
        if (own.isEmpty() || (place.path != own && !place.path.startsWith(own + '/')))
            watched.append(place);
    }
    // The layer is made as late as can be: a run killed before its keeper exists leaves it to
    // the next build to take away.
    std::optional<BuildLayer::Layer> layer;
    const auto removeLayer = qScopeGuard([&] {
        if (layer)
            BuildLayer::remove(*layer);
    });
    if (!writable.isEmpty()) {
        QString why;
        layer = BuildLayer::make(why);
        if (!layer) {
            say(STDERR_FILENO, QStringLiteral("This command can't run here: the layer a build writes into could not be made (%1).").arg(why));
            return 126;
        }
    }
    LateSecrets::Watcher late = LateSecrets::start(scan, watched, QFile::encodeName(lateCoverSource(home)), lateCover);
    QStringList args = bubblewrapArguments(request->command, folder, writable, hidden, home,
                                           layer ? BuildLayer::arguments(*layer, writable) : QStringList());
    ConfinementLimits::Caps caps = ConfinementLimits::perRun();
    const QList<std::pair<QString, qint64>> folders = applyLimits(args, caps, !writable.isEmpty());
    // It tells its first process (3), and waits to start the command until the watch is set (4).
    const QStringList fds{QStringLiteral("--info-fd"), QStringLiteral("3"), QStringLiteral("--block-fd"), QStringLiteral("4")};
    args = fds + args;

    QList<QByteArray> bytes{program.toLocal8Bit()};
    for (const QString &arg : std::as_const(args))
        bytes.append(arg.toLocal8Bit());
    for (QByteArray &arg : bytes)
        keeper.argv.push_back(arg.data());
    keeper.argv.push_back(nullptr);
    QList<QByteArray> variables;
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        if (!dropsVariable(QString::fromLocal8Bit(entry.left(entry.indexOf('=')))))
            variables.append(entry);
    }
    for (QByteArray &variable : variables)
        keeper.envp.push_back(variable.data());
    keeper.envp.push_back(nullptr);
    keeper.layer = layer;
    keeper.parent = ::getpid();

    int out[2];
    int err[2];
    int info[2];
    int block[2];
    int alive[2];
    int ready[2];
    int go[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(info, O_CLOEXEC) != 0
        || ::pipe2(block, O_CLOEXEC) != 0 || ::pipe2(alive, O_CLOEXEC) != 0 || ::pipe2(ready, O_CLOEXEC) != 0
        || ::pipe2(go, O_CLOEXEC) != 0)
        return 1;
    keeper.closed = {places, out[0], err[0], info[0], alive[1], ready[0], go[1], late.tell, late.told};
    keeper.go = go[0];
    keeper.place = place;
    keeper.alive = alive[0];
    keeper.ready = ready[1];
    keeper.hold = block[1];
    keeper.out = out[1];
    keeper.err = err[1];
    keeper.info = info[1];
    keeper.block = block[0];
    const pid_t child = ::fork();
    if (child < 0)
        return 1;
    if (child == 0)
        keep(keeper);
    for (int fd : {out[1], err[1], info[1], block[0], alive[0], ready[1], go[0]})
        ::close(fd);
    // Where the desktop's user manager answers, the keeper goes into the group that holds all
    // runs together before it starts anything: then no place among the runs at once is kept,
    // and the kernel holds the totals. Elsewhere (or when the manager refuses or is late) the
    // place and the run's share hold them.
    const std::optional<ConfinementLimits::Grouped> grouped = ConfinementLimits::groupRun(child, deadline);
    if (grouped) {
        caps = grouped->caps;
        ::close(place);
        place = -1;
    }
    writeAll(go[1], grouped ? "g" : "p", 1);
    ::close(go[1]);
    // Once the keeper has started bubblewrap, other runs may look again (not change).
    {
        char byte = 0;
        while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::close(ready[0]);
    }
    if (!writable.isEmpty())
        ::flock(places, LOCK_SH);
    const pid_t sandbox = sandboxProcess(info[0], deadline);
    ::close(info[0]);

    int status = 0;
    bool timedOut = false;
    bool cut = false;
    ConfinementLimits::Reached reached = ConfinementLimits::Reached::none;
    QString limitLine;
    {
        ConfinementLimits::Watch watch(sandbox, caps, folders, grouped ? std::optional(grouped->group) : std::nullopt);
        // The private folders are measured from before the command starts to after it ends.
        watch.openFolders(std::min(deadline, Clock::now() + std::chrono::seconds(2)));
        // The command starts once the watcher is inside and has covered what was made since the
        // scan was kept. Without it, only a fresh look that finds nothing changed lets it start.
        if (!LateSecrets::enter(late, sandbox, std::min(deadline, Clock::now() + std::chrono::seconds(5)))) {
            LateSecrets::stop(late);
            if (scan.refresh()) {
                // The keeper ends the sandbox before its command can start.
                ::close(alive[1]);
                while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
                }
                say(STDERR_FILENO, QStringLiteral("This command can't run here: what it would see could not be checked for "
                                                  "secrets made since the last command."));
                return 126;
            }
        }
        writeAll(block[1], "x", 1);
        ::close(block[1]);
        ::close(places);
        places = -1;
        struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        const int targets[2] = {STDOUT_FILENO, STDERR_FILENO};
        qint64 shown = 0;
        bool open[2] = {true, true};
        bool ended = false;
        char buffer[16384];
        // Output until both streams close, then the wait for the end: the limits hold throughout.
        while (!ended && !timedOut && !cut && reached == ConfinementLimits::Reached::none) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                timedOut = true;
                break;
            }
            const int wait = int(std::min<long long>(left, 10));
            if (open[0] || open[1]) {
                for (int i = 0; i < 2; ++i)
                    fds[i].fd = open[i] ? (i == 0 ? out[0] : err[0]) : -1;
                const int ready = ::poll(fds, 2, wait);
                if (ready < 0 && errno != EINTR)
                    open[0] = open[1] = false;
                for (int i = 0; i < 2 && ready > 0 && !cut; ++i) {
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
            } else {
                // A command that closed its output may still run: the limits hold until it has ended.
                const pid_t done = ::waitpid(child, &status, WNOHANG);
                if (done == child || (done < 0 && errno != EINTR))
                    ended = true;
                else
                    ::usleep(wait * 1000);
            }
            if (!ended)
                reached = watch.look();
        }
        // The keeper ends the whole run when told so by the closed pipe.
        if (timedOut || cut || reached != ConfinementLimits::Reached::none) {
            ::close(alive[1]);
            alive[1] = -1;
        }
        if (!ended) {
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }
        if (reached == ConfinementLimits::Reached::none && !timedOut && !cut)
            reached = watch.lookAtEnd();
        limitLine = watch.line(reached);
    }
    ::close(out[0]);
    ::close(err[0]);
    if (alive[1] >= 0)
        ::close(alive[1]);
    LateSecrets::stop(late);
    // Nothing of the run is left: what it wrote is carried now.
    bool uncarried = false;
    const QString notKept = layer ? BuildLayer::finish(*layer, writable, uncarried) : QString();
    if (!notKept.isEmpty())
        say(STDOUT_FILENO, QLatin1Char('\n') + notKept);
    if (cut) {
        say(STDOUT_FILENO, QStringLiteral("\n[Output cut here: the command printed more than %1 KB.]").arg(outputCap / 1024));
        return 1;
    }
    if (timedOut)
        return stoppedInTime();
    if (reached != ConfinementLimits::Reached::none) {
        say(STDOUT_FILENO, QLatin1Char('\n') + limitLine);
        return ConfinementLimits::limitExit;
    }
    if (WIFEXITED(status))
        return uncarried && WEXITSTATUS(status) == 0 ? 1 : WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

} // namespace Confinement
