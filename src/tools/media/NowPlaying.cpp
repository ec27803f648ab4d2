/*
 * Keeps one long-lived helper process in step with demand and turns its output into a track,
 * artwork and tint. refreshRunning() is where demand is weighed: it starts or ends the helper from
 * the always-on flag, the watcher count and the presence of a player. Output passes from
 * readOutput() through feed() to a one-thread queue, and the parsed updates are posted back to the
 * main thread for apply(). Commands wait in that same queue, so parsing and commands run one at a
 * time in the order they were queued.
 */
#include "tools/media/NowPlaying.h"

#include "command/NotchToolServer.h"
#include "platform/AppLauncher.h"
#include "platform/Clock.h"
#include "platform/LaunchHooks.h"
#include "platform/ProcFiles.h"
#include "platform/ProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <cmath>
#include <csignal>
#include <limits>
#include <mutex>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Handed to each command and raise run; send() waits for its run on the queue's only thread, so a
// slow command also delays stream parsing.
constexpr double kCommandTimeout = 10;

QStringList streamArguments()
{
    return {QStringLiteral("stream"), QStringLiteral("--micros"), QStringLiteral("--debounce=60")};
}

} // namespace

// What only the serial queue touches.
struct NowPlaying::Queue
{
    // Jobs hold this through a shared pointer and leave the stream to the queue; the main thread
    // must not touch it directly.
    MediaStream stream;
};

NowPlaying::Helper NowPlaying::appHelper()
{
    return Helper{runningExecutablePath(), {QStringLiteral("media-helper")}};
}

NowPlaying::NowPlaying(Helper helper, AppLauncher *launcher, const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_helper(std::move(helper))
    , m_launcher(launcher)
    , m_players(bus)
    , m_state(std::make_shared<Queue>())
{
    // One thread is what makes the pool a serial queue; with more, chunks could be parsed out of
    // order and the stream used by two threads at once.
    m_queue.setMaxThreadCount(1);
    connect(&m_players, &MediaPlayers::anyPlayerChanged, this, &NowPlaying::refreshRunning);
}

NowPlaying::~NowPlaying()
{
    // Disconnects the current helper first, so its end, awaited below, does not reach
    // helperExited(). The loop also covers helpers ended earlier whose process objects still
    // exist.
    terminateHelper();
    // A helper asked to end gets a moment to go before its process object does.
    for (QProcess *process : findChildren<QProcess *>(Qt::FindDirectChildrenOnly))
        process->waitForFinished(1000);
    m_queue.waitForDone();
}

qint64 NowPlaying::processId() const
{
    return m_process ? m_process->processId() : 0;
}

void NowPlaying::setIsAlwaysOn(bool on)
{
    // Repeating the same value emits nothing but still reaches refreshRunning(), which can start a
    // helper again after one ended with code 0.
    const bool changed = on != m_isAlwaysOn;
    m_isAlwaysOn = on;
    if (changed)
        Q_EMIT isAlwaysOnChanged();
    refreshRunning();
}

void NowPlaying::addWatcher()
{
    ++m_watchers;
    refreshRunning();
}

void NowPlaying::removeWatcher()
{
    // A surplus removal at 0 stays at 0, so the next addWatcher() still gives 1 and starts the
    // helper.
    m_watchers = std::max(0, m_watchers - 1);
    refreshRunning();
}

void NowPlaying::refreshRunning()
{
    // Not wanted by anyone: the track clears at once, while the artwork stays, in line with the
    // stream keeping its artwork key over a reset.
    if (!m_isAlwaysOn && m_watchers < 1) {
        terminateHelper();
        setTrack(std::nullopt);
        return;
    }
    if (!m_players.anyPlayer()) {
        // What the helper's stream says once no player is left; its end is no failure.
        if (m_process || m_track) {
            terminateHelper();
            // Sent through the queue instead of clearing directly, so chunks already waiting are
            // applied before it and cannot bring the old track back.
            feed(QByteArrayLiteral("{\"payload\":{}}\n"));
        }
        return;
    }
    // Does nothing while a helper runs, so repeated calls are fine.
    start();
}

void NowPlaying::terminateHelper()
{
    // Cleared before anything else, so isRunning() is already false when runningChanged() is
    // emitted.
    QProcess *process = std::exchange(m_process, nullptr);
    if (!process)
        return;
    // Must come before terminate(): a requested end would otherwise reach helperExited(), where a
    // non-zero code marks the helper unavailable for good.
    process->disconnect(this);
    process->terminate();
    // The process object goes once the helper has ended; it never outlives the app by much.
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // A process that is no longer running won't emit finished again, so it is released here.
    if (process->state() == QProcess::NotRunning)
        process->deleteLater();
    Q_EMIT runningChanged();
}

void NowPlaying::start()
{
    if (LaunchHooks::nowPlayingOff())
        return;
    if (m_process || m_isUnavailable)
        return;
    if (m_helper.program.isEmpty() || !QFileInfo(m_helper.program).isExecutable())
        return;
    auto *process = new QProcess(this);
    process->setProgram(m_helper.program);
    // The app's helper gets "media-helper stream --micros --debounce=60".
    process->setArguments(m_helper.words + streamArguments());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Splits the mark at its first "=": the part before it becomes the variable's name, "1" its
    // value. killStaleAdapters() looks for the joined form.
    const QString mark = QString::fromLatin1(helperMark);
    environment.insert(mark.section(QLatin1Char('='), 0, 0), mark.section(QLatin1Char('='), 1));
    process->setProcessEnvironment(environment);
    // Its own group, and it ends when the app does, however the app ends.
    process->setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    // Queued behind the last helper's chunks and ahead of this one's, so half a line left by the
    // old helper can't join the new one's first line.
    m_queue.start([state = m_state] { state->stream.reset(); });
    connect(process, &QProcess::readyReadStandardOutput, this, &NowPlaying::readOutput);
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        helperExited(process, code, status == QProcess::CrashExit);
    });
    // A program that fails to start never emits finished, so this is the only notice of it; the
    // code -1 then marks the helper unavailable.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            helperExited(process, -1, false);
    });
    // Set before start(), because a failure may be reported during that call and helperExited()
    // ignores any process but m_process. The check after it then skips a second runningChanged().
    m_process = process;
    process->start();
    if (m_process == process)
        Q_EMIT runningChanged();
}

void NowPlaying::readOutput()
{
    if (!m_process)
        return;
    feed(m_process->readAllStandardOutput());
}

void NowPlaying::feed(const QByteArray &chunk)
{
    if (chunk.isEmpty())
        return;
    m_queue.start([this, state = m_state, chunk] {
        const QList<MediaStream::Update> updates = state->stream.feed(chunk);
        // A chunk without a complete line gives no updates; its bytes wait in the stream's buffer.
        if (updates.isEmpty())
            return;
        // The destructor waits for this queue, so `this` is alive while the call is posted;
        // an event for an object destroyed later is dropped.
        QMetaObject::invokeMethod(this, [this, updates] {
            for (const MediaStream::Update &update : updates)
                apply(update);
        }, Qt::QueuedConnection);
    });
}

void NowPlaying::apply(const MediaStream::Update &update)
{
    // Link and bus name are set before the track, so a slot on trackChanged() that calls
    // trackLink() gets the link of the new track.
    m_link = update.link;
    m_busName = update.busName;
    setTrack(update.track);
    if (update.artwork == MediaStream::ArtworkChange::unchanged)
        return;
    m_artwork = update.image;
    // A null picture replaces the old one too and leaves no tint.
    m_tint = m_artwork.isNull() ? std::nullopt : MediaStream::tintColor(m_artwork);
    Q_EMIT artworkChanged();
}

void NowPlaying::setTrack(const std::optional<Track> &track)
{
    // Compares every field, timing included, so a new timestamp alone still counts as a change.
    if (track == m_track)
        return;
    m_track = track;
    Q_EMIT trackChanged();
}

// Neither restarts the helper nor clears the track. After code 0 or a crash, the next
// refreshRunning() may start another.
void NowPlaying::helperExited(QProcess *process, int code, bool crashed)
{
    // Ignores a process that was already dropped or handled, so one end is counted once.
    if (process != m_process)
        return;
    m_process = nullptr;
    process->deleteLater();
    // A failed start, or a helper that says it cannot work here: no retry in this run.
    if (!crashed && code != 0 && !m_isUnavailable) {
        m_isUnavailable = true;
        Q_EMIT isUnavailableChanged();
    }
    Q_EMIT runningChanged();
}

void NowPlaying::send(const QStringList &arguments)
{
    if (m_helper.program.isEmpty())
        return;
    // Copies the helper instead of capturing `this`, and waits for the run so that the next
    // command starts after this one is done.
    m_queue.start([helper = m_helper, arguments] {
        ProcessOptions options;
        options.outputOnly = true;
        ProcessRunner::run(helper.program, helper.words + arguments, kCommandTimeout, options).waitForFinished();
    });
}

void NowPlaying::togglePlayPause()
{
    if (m_track) {
        Track track = *m_track;
        const QDateTime now = Clock::instance().now();
        // Pausing freezes the position: elapsed 30 stamped 10 seconds ago becomes elapsed 40
        // stamped now, unless the duration is shorter.
        if (track.isPlaying) {
            track.elapsed = track.position(now);
            track.timestamp = now;
        }
        track.isPlaying = !track.isPlaying;
        setTrack(track);
    }
    send({QStringLiteral("send"), QStringLiteral("2")});
}

void NowPlaying::seek(double seconds)
{
    if (m_track) {
        Track track = *m_track;
        track.elapsed = seconds;
        track.timestamp = Clock::instance().now();
        setTrack(track);
    }
    // A position the views never pass (not finite, beyond 64 bits of microseconds) sends nothing.
    const double micros = std::trunc(seconds * 1000000.0);
    // Checked before the cast, which is undefined for values a qint64 can't hold; its limit is
    // about 9.22e18. 12.5 seconds are sent as 12500000.
    if (!std::isfinite(micros) || std::fabs(micros) >= 9.2e18)
        return;
    send({QStringLiteral("seek"), QString::number(qint64(micros))});
}

std::optional<QUrl> NowPlaying::webLink(const QString &url)
{
    if (url.startsWith(QLatin1String("spotify:"))) {
        // Drops the 8 characters of "spotify:" and turns colons into slashes: "spotify:track:X"
        // gives the path "track/X".
        QString rest = url.mid(8);
        rest.replace(QLatin1Char(':'), QLatin1Char('/'));
        return QUrl(QStringLiteral("https://open.spotify.com/") + rest);
    }
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    return parsed;
}

void NowPlaying::trackLink(std::function<void(std::optional<QUrl>)> done) const
{
    // The link counts only with a track, since m_link outlives one that was cleared. The result is
    // posted, so `done` runs after this call has returned, even without a link.
    std::optional<QUrl> link = m_track ? webLink(m_link) : std::nullopt;
    QMetaObject::invokeMethod(const_cast<NowPlaying *>(this), [done, link] { done(link); }, Qt::QueuedConnection);
}

void NowPlaying::focusPlayer()
{
    if (!m_track || m_helper.program.isEmpty())
        return;
    // Copied now, because the track may have changed by the time the helper ends.
    const QString desktopId = m_track->bundleID;
    QPointer<NowPlaying> self(this);
    ProcessOptions options;
    options.outputOnly = true;
    // Raised by the helper over D-Bus; a player that cannot be raised is started from its entry.
    const QStringList arguments = m_helper.words + QStringList{QStringLiteral("raise")};
    ProcessRunner::run(m_helper.program, arguments, kCommandTimeout, this, [self, desktopId](const ProcessResult &result) {
        if (!self || result.status == 0 || !self->m_launcher)
            return;
        // The id may be a bus name, which has no desktop entry to start.
        if (desktopId.endsWith(QLatin1String(".desktop")))
            self->m_launcher->launch(desktopId, nullptr);
    });
}

namespace {

bool isHelperOf(const QStringList &words, const QString &program)
{
    // Words after the second don't matter, so stream and command helpers both match.
    return words.size() >= 2 && words.at(0) == program && words.at(1) == QLatin1String("media-helper");
}

} // namespace

QList<qint64> NowPlaying::staleHelpers(const QList<Process> &processes, const QString &program)
{
    QList<qint64> out;
    if (program.isEmpty())
        return out;
    // A later entry for the same pid wins, which lets the parents appended by killStaleAdapters()
    // supply their executable.
    QHash<qint64, QString> executables;
    for (const Process &process : processes)
        executables.insert(process.pid, process.executable);
    for (const Process &process : processes) {
        // Process ids 0 and below address whole groups in kill(), and 1 is init, so none of them
        // may be returned.
        if (process.pid <= 1 || !isHelperOf(process.arguments, program))
            continue;
        // An unlisted parent yields an empty string, which never equals the non-empty program, so
        // its helper is stale. With parent 400 listed as running `program`, helper 500 is kept.
        if (executables.value(process.parent) != program)
            out.append(process.pid);
    }
    return out;
}

QList<qint64> NowPlaying::killStaleAdapters(const QString &program)
{
    if (program.isEmpty())
        return {};
    const QString proc = QStringLiteral("/proc/");
    const uint user = ::getuid();
    const auto ours = [user](const QString &dir) { return QFileInfo(dir).ownerId() == user; };
    // This user's helpers of `program` that an app started first, then the parents they name; another user's
    // process is never ours, so a parent of another user counts as gone.
    QList<Process> processes;
    for (const QString &name : QDir(proc).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort)) {
        bool isPid = false;
        const qint64 pid = name.toLongLong(&isPid);
        const QString dir = proc + name;
        if (!isPid || !ours(dir))
            continue;
        const QStringList words = ProcFiles::arguments(dir);
        if (!isHelperOf(words, program) || !ProcFiles::environment(dir).contains(QLatin1String(helperMark)))
            continue;
        const auto stat = ProcFiles::stat(dir);
        processes.append(Process{pid, stat ? stat->fields.value(1).toLongLong() : 0, QString(), words});
    }
    // Counted before the loop, which appends parents to the same list and must not visit them as
    // helpers.
    const qsizetype helpers = processes.size();
    for (qsizetype i = 0; i < helpers; ++i) {
        const QString dir = proc + QString::number(processes.at(i).parent);
        if (!ours(dir))
            continue;
        // The app whose executable was replaced since it started still counts as this one.
        processes.append(Process{processes.at(i).parent, 0, ProcFiles::executable(dir), ProcFiles::arguments(dir)});
    }
    const QList<qint64> stale = staleHelpers(processes, program);
    for (qint64 pid : stale)
        ::kill(pid_t(pid), SIGTERM);
    return stale;
}
