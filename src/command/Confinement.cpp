#include "command/Confinement.h"

#include "command/BuildLayer.h"
#include "command/ConfinementKeeper.h"
#include "command/ConfinementLimits.h"
#include "command/ConfinementPlan.h"
#include "command/LateSecrets.h"
#include "command/NotchToolServer.h"
#include "command/SecretScan.h"
#include "command/SystemView.h"
#include "platform/LaunchHooks.h"
#include "platform/Paths.h"
#include "platform/PlacePaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <future>
#include <memory>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Confinement {

namespace {

using Clock = std::chrono::steady_clock;
using PlacePaths::inside;

QString shellQuoted(const QString &word)
{
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString errorText(int error = errno)
{
    return QString::fromLocal8Bit(std::strerror(error));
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

// The one line of a run that did not start: what could not be done, and why.
int refused(const QString &why)
{
    say(STDERR_FILENO, QStringLiteral("This command can't run here: %1.").arg(why));
    return 126;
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

// What bubblewrap wrote on its errors so far (it writes them before it ends), as one line.
QString bubblewrapSaid(int err)
{
    QByteArray said;
    char buffer[4096];
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(200);
    while (said.size() < 4096) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        struct pollfd fd = {err, POLLIN, 0};
        if (left <= 0 || ::poll(&fd, 1, int(left)) <= 0)
            break;
        const ssize_t got = ::read(err, buffer, sizeof buffer);
        if (got <= 0)
            break;
        said.append(buffer, got);
    }
    return QString::fromUtf8(said).simplified();
}

QString withWhatBubblewrapSaid(const QString &step, int err)
{
    const QString said = bubblewrapSaid(err);
    return said.isEmpty() ? step : QStringLiteral("%1; bubblewrap said: %2").arg(step, said);
}

// The confinement's first process, as bubblewrap tells it; 0 when it does not in time.
pid_t sandboxProcess(int info, Clock::time_point deadline)
{
    QByteArray text;
    char buffer[1024];
    const auto until = std::min(deadline, Clock::now() + std::chrono::seconds(5));
    while (!text.contains('}')) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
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

// The run's pipes, each made with its ends closed on exec.
struct Pipe final
{
    int read = -1;
    int write = -1;
};

bool makePipes(std::initializer_list<Pipe *> pipes)
{
    for (Pipe *pipe : pipes) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        *pipe = Pipe{ends[0], ends[1]};
    }
    return true;
}

void waitFor(pid_t child, int &status)
{
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Keeps `object` unfreed until the process ends: what a finished run leaves goes with the
// process, not piece by piece (in a big home the kept scan and what it found hold thousands of
// folders, freed one by one after the command has ended).
template<class T>
void letGoWithTheProcess(std::unique_ptr<T> object)
{
    static auto *const kept = new std::vector<const void *>;
    kept->push_back(object.release());
}

// The system's places that a run's plan is made of.
struct System final
{
    QList<SystemView::Place> places;
    QList<SystemView::Mount> mounts;
    QStringList pathFolders;
};

System readSystem()
{
    return {SystemView::places(), SystemView::mounts(), HomeView::pathFolders()};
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
    const QString path = PlacePaths::resolved(folder);
    const QString home = PlacePaths::resolved(homeDir());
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
    if (program.isEmpty())
        return refused(QStringLiteral("bubblewrap (bwrap) is not installed"));
    // What the system shows and hides is read meanwhile: none of it hangs on the home's view,
    // and all of it is in before the first process is forked.
    constexpr auto meanwhile = std::launch::async | std::launch::deferred;
    std::future<QStringList> absent = std::async(meanwhile, HomeView::absentOutside);
    std::future<System> system = std::async(meanwhile, readSystem);
    // And what the last runs kept of the scan.
    std::future<std::shared_ptr<SecretScan::Scan::Kept>> kept = std::async(meanwhile, SecretScan::Scan::readKept, SecretPlaces::scanCache());
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(request->seconds);
    const auto stoppedInTime = [&] {
        say(STDOUT_FILENO, QStringLiteral("\n[Stopped after %1 seconds: a command that runs without asking has a time limit.]")
                               .arg(request->seconds));
        return timeLimitExit;
    };
    ConfinementPlan::Facts facts;
    facts.home = PlacePaths::resolved(homeDir());
    facts.folder = PlacePaths::resolved(QDir::currentPath());
    facts.writable = writableFolder(request->writable);
    // A folder that holds the home holds every home and the system: nothing of it can be shown.
    if (facts.folder != facts.home && inside(facts.home, facts.folder))
        return refused(QStringLiteral("its working folder %1 holds the whole home; run it from a folder inside it").arg(facts.folder));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    facts.runtime = runtime.isEmpty() ? QString() : PlacePaths::resolved(runtime);
    // Only so many runs go at once, for all of the app's processes together; waiting counts
    // against the time limit. The place is held until the last process of the run has ended,
    // unless the run goes into the group that holds all runs together (below).
    QString problem;
    int place = ConfinementLimits::takeRunPlace(deadline, problem);
    if (place < 0)
        return problem.isEmpty() ? stoppedInTime() : refused(problem);
    // Read once: the view and what the scan covers are judged against the same private places.
    const QStringList secretRoots = SecretPlaces::roots();
    const HomeView::Shown view = HomeView::shown(facts.folder, HomeView::pathFolders(), secretRoots);
    // Builds in one folder go one after another: each carries its work into it.
    if (!facts.writable.isEmpty()) {
        const QString lock = QStringLiteral("folder-%1.lock")
                                 .arg(QString::fromLatin1(QCryptographicHash::hash(facts.writable.toUtf8(), QCryptographicHash::Sha1).toHex()));
        if (ConfinementLimits::takeLock(lock, deadline, problem) < 0)
            return problem.isEmpty() ? stoppedInTime() : refused(problem);
    }
    // From what the last runs kept: the watcher holds each folder against it.
    auto scan = std::make_unique<SecretScan::Scan>(SecretPlaces::scanRoots(ConfinementPlan::scannedFolders(view, facts.folder, facts.writable)),
                                                   SecretPlaces::scanCache(), kept.get(), view.programs);
    auto found = std::make_unique<const SecretPlaces::Present>(SecretPlaces::present(scan->kept(facts.writable), secretRoots));
    const SecretPlaces::Present &hidden = *found;
    const ConfinementPlan::Home home = ConfinementPlan::homeFor(view, hidden, HomeView::cacheFolder());
    if (!home.problem.isEmpty())
        return refused(home.problem);
    // All that is shown is watched from now on, while the sandbox is made, a build's own folder
    // too: what the build writes goes into its layer, so what changes in the folder itself is
    // another's doing (an editor saving a .env while the build runs).
    const QList<SecretScan::Walked> &watched = hidden.walked;
    // A build writes into a layer of its own, taken away whatever happens (by the keeper should
    // this process end first, else by the next build).
    std::optional<BuildLayer::Layer> layer;
    const auto removeLayer = qScopeGuard([&] {
        if (layer)
            BuildLayer::remove(*layer);
    });
    if (!facts.writable.isEmpty()) {
        QString why;
        layer = BuildLayer::make(why);
        if (!layer)
            return refused(QStringLiteral("the layer a build writes into could not be made (%1)").arg(why));
        facts.upper = QFile::decodeName(layer->upper);
        facts.work = QFile::decodeName(layer->work);
    }
    facts.absent = absent.get();
    {
        System read = system.get();
        facts.system = std::move(read.places);
        facts.mounts = std::move(read.mounts);
        facts.pathFolders = std::move(read.pathFolders);
    }
    const QString latePlace = ConfinementPlan::lateCoverPlace();
    LateSecrets::Watcher late = LateSecrets::start(*scan, watched, QFile::encodeName(latePlace.isEmpty() ? QString() : home.coverFile),
                                                   QFile::encodeName(latePlace));
    if (!late.problem.isEmpty())
        return refused(late.problem);
    ConfinementLimits::Caps caps = ConfinementLimits::perRun();
    facts.caps = caps;
    facts.homeWritten = QDir::cleanPath(homeDir());
    facts.linked = HomeView::linkedOutside(view);
    // The home mounted again elsewhere is the home all the same.
    for (const QString &same : SystemView::otherPathsOf(facts.mounts, facts.folder)) {
        if (same != facts.folder && inside(facts.home, same))
            return refused(QStringLiteral("its working folder %1 holds the whole home (%2); run it from a folder inside it").arg(facts.folder, same));
    }
    const ConfinementPlan::Plan plan = ConfinementPlan::plan(facts, request->command, hidden, home);
    // It tells its first process (3), and waits to start the command until the watch is set (4).
    const QStringList args = QStringList{QStringLiteral("--info-fd"), QStringLiteral("3"), QStringLiteral("--block-fd"), QStringLiteral("4")}
        + ConfinementPlan::render(plan);

    ConfinementKeeper::Keeper keeper;
    QList<QByteArray> bytes{program.toLocal8Bit()};
    for (const QString &arg : args)
        bytes.append(arg.toLocal8Bit());
    for (QByteArray &arg : bytes)
        keeper.argv.push_back(arg.data());
    keeper.argv.push_back(nullptr);
    QList<QByteArray> variables;
    for (const QString &variable : plan.environment)
        variables.append(variable.toLocal8Bit());
    for (QByteArray &variable : variables)
        keeper.envp.push_back(variable.data());
    keeper.envp.push_back(nullptr);
    keeper.layer = layer;
    keeper.parent = ::getpid();

    Pipe out, err, info, block, alive, ready, go;
    if (!makePipes({&out, &err, &info, &block, &alive, &ready, &go}))
        return refused(QStringLiteral("a pipe for the run could not be made (%1)").arg(errorText()));
    keeper.closed = {out.read, err.read, info.read, alive.write, ready.read, go.write, late.tell, late.told};
    keeper.ends.go = go.read;
    keeper.ends.place = place;
    keeper.ends.alive = alive.read;
    keeper.ends.ready = ready.write;
    keeper.ends.hold = block.write;
    keeper.ends.out = out.write;
    keeper.ends.err = err.write;
    keeper.ends.info = info.write;
    keeper.ends.block = block.read;
    const pid_t child = ::fork();
    if (child < 0)
        return refused(QStringLiteral("the run's keeper could not be started (fork: %1)").arg(errorText()));
    if (child == 0)
        ConfinementKeeper::keep(keeper);
    for (int fd : {out.write, err.write, info.write, block.read, alive.read, ready.write, go.read})
        ::close(fd);
    int status = 0;
    // The keeper ends the sandbox before its command can start, and this says why.
    const auto stopBeforeStart = [&](const QString &why) {
        ::close(alive.write);
        waitFor(child, status);
        LateSecrets::stop(late);
        return refused(why);
    };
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
    writeAll(go.write, grouped ? "g" : "p", 1);
    ::close(go.write);
    // The keeper says once bubblewrap has started.
    {
        char byte = 0;
        ssize_t got = 0;
        while ((got = ::read(ready.read, &byte, 1)) < 0 && errno == EINTR) {
        }
        ::close(ready.read);
        if (got != 1)
            return stopBeforeStart(QStringLiteral("bubblewrap could not be started"));
    }
    const pid_t sandbox = sandboxProcess(info.read, deadline);
    ::close(info.read);
    if (sandbox <= 0)
        return stopBeforeStart(withWhatBubblewrapSaid(QStringLiteral("bubblewrap did not make the sandbox"), err.read));
    // The watcher goes in while the private folders are looked for.
    if (const QString told = LateSecrets::tell(late, sandbox); !told.isEmpty())
        return stopBeforeStart(told);

    bool timedOut = false;
    bool cut = false;
    QString stopped;
    ConfinementLimits::Reached reached = ConfinementLimits::Reached::none;
    QString limitLine;
    {
        ConfinementLimits::Watch watch(sandbox, caps, [&] {
            QList<std::pair<QString, qint64>> folders;
            for (const ConfinementPlan::PrivateFolder &folder : plan.privateFolders())
                folders.append({folder.place, folder.size});
            return folders;
        }(), grouped ? std::optional(grouped->group) : std::nullopt);
        // The private folders are measured from before the command starts to after it ends.
        watch.openFolders(std::min(deadline, Clock::now() + std::chrono::seconds(2)));
        // The command starts once the watcher is inside and has covered what was made since the
        // scan was kept.
        const QString entered = LateSecrets::enter(late, std::min(deadline, Clock::now() + std::chrono::seconds(5)));
        if (!entered.isEmpty())
            return stopBeforeStart(withWhatBubblewrapSaid(entered, err.read));
        // Without a group the kernel refuses a fork past the run's share; the watch says so.
        if (!grouped) {
            const QString held = ConfinementLimits::holdProcesses(sandbox, caps.processes, std::min(deadline, Clock::now() + std::chrono::seconds(2)));
            if (!held.isEmpty())
                return stopBeforeStart(withWhatBubblewrapSaid(held, err.read));
        }
        writeAll(block.write, "x", 1);
        ::close(block.write);
        // The keeper's end wakes the wait at once.
        const int keeperEnded = int(::syscall(SYS_pidfd_open, child, 0));
        struct pollfd fds[4] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {late.told, POLLIN, 0}, {keeperEnded, POLLIN, 0}};
        const int targets[2] = {STDOUT_FILENO, STDERR_FILENO};
        qint64 shown = 0;
        bool open[2] = {true, true};
        bool watcherHeard = true;
        bool ended = false;
        char buffer[16384];
        // Output until both streams close, then the wait for the end: the limits hold throughout.
        while (!ended && !timedOut && !cut && stopped.isEmpty() && reached == ConfinementLimits::Reached::none) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                timedOut = true;
                break;
            }
            const int wait = int(std::min<long long>(left, 10));
            fds[0].fd = open[0] ? out.read : -1;
            fds[1].fd = open[1] ? err.read : -1;
            fds[2].fd = watcherHeard ? late.told : -1;
            const int polled = ::poll(fds, 4, wait);
            if (polled < 0 && errno != EINTR)
                open[0] = open[1] = watcherHeard = false;
            // The watcher speaks during a run only when it could not cover something: the run ends.
            if (polled > 0 && watcherHeard && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
                char byte = 0;
                const ssize_t got = ::read(late.told, &byte, 1);
                if (got == 1 && byte == '!') {
                    stopped = LateSecrets::problem(late);
                } else if (got <= 0) {
                    watcherHeard = false;
                    // It ends by itself only once the sandbox has gone.
                    if (::kill(sandbox, 0) == 0)
                        stopped = QStringLiteral("the watcher of secrets made during the run ended before the run did");
                }
            }
            for (int i = 0; i < 2 && polled > 0 && !cut; ++i) {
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
            if (!open[0] && !open[1]) {
                // A command that closed its output may still run: the limits hold until it has ended.
                const pid_t done = ::waitpid(child, &status, WNOHANG);
                if (done == child || (done < 0 && errno != EINTR))
                    ended = true;
                else if (keeperEnded < 0 && !watcherHeard)
                    ::usleep(wait * 1000);
            }
            if (!ended)
                reached = watch.look();
        }
        if (keeperEnded >= 0)
            ::close(keeperEnded);
        // The keeper ends the whole run when told so by the closed pipe.
        if (timedOut || cut || !stopped.isEmpty() || reached != ConfinementLimits::Reached::none) {
            ::close(alive.write);
            alive.write = -1;
        }
        if (!ended)
            waitFor(child, status);
        if (reached == ConfinementLimits::Reached::none && !timedOut && !cut && stopped.isEmpty())
            reached = watch.lookAtEnd();
        limitLine = watch.line(reached);
    }
    ::close(out.read);
    ::close(err.read);
    if (alive.write >= 0)
        ::close(alive.write);
    LateSecrets::stop(late);
    // Nothing of the run is left: what it wrote is carried now, and what was not is said.
    bool uncarried = false;
    if (layer) {
        const QString notKept = BuildLayer::finish(*layer, facts.writable, uncarried);
        if (!notKept.isEmpty())
            say(STDOUT_FILENO, QLatin1Char('\n') + notKept);
    }
    letGoWithTheProcess(std::move(scan));
    letGoWithTheProcess(std::move(found));
    if (!stopped.isEmpty()) {
        say(STDOUT_FILENO, QStringLiteral("\n[Stopped: %1.]").arg(stopped));
        return 126;
    }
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
