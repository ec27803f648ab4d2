/*
 * Finds the programs that use much processor time and asks them to quit. A scan reads the process
 * folder twice, a short interval apart, on a worker thread, turns the growth in ticks into
 * percentages grouped by app, and hands the result to the application's thread, where the members
 * are changed and the signals sent. Quitting checks each process against the identity the scan
 * recorded, then closes windows or sends a signal, and scans again after a delay.
 */
#include "tools/background/BackgroundScanner.h"

#include "platform/Clock.h"
#include "platform/ProcFiles.h"
#include "platform/WindowCloser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// ticks is processor time used so far, in user and system mode together. startTime is when the
// process began, counted from boot; with the pid it tells a process from a later one given the
// same number.
struct Stat
{
    QString comm;
    quint64 ticks = 0;
    quint64 startTime = 0;
};

std::optional<Stat> readStat(const QString &dir)
{
    // The list starts at field 3, so field n sits at index n - 3: 14 and 15 are at 11 and 12, and
    // 22 is at 19. That last index is why at least 20 entries are needed.
    const auto read = ProcFiles::stat(dir);
    // Fields from the state on: state(3) ... utime(14) stime(15) ... starttime(22).
    if (!read || read->fields.size() < 20)
        return std::nullopt;
    const QList<QByteArray> &fields = read->fields;
    Stat stat;
    stat.comm = read->name;
    bool ok1 = false;
    bool ok2 = false;
    bool ok3 = false;
    stat.ticks = fields[11].toULongLong(&ok1) + fields[12].toULongLong(&ok2);
    stat.startTime = fields[19].toULongLong(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return std::nullopt;
    return stat;
}

std::optional<quint32> readUid(const QString &dir)
{
    const auto bytes = ProcFiles::read(dir + QStringLiteral("/status"));
    if (!bytes)
        return std::nullopt;
    for (const QByteArray &line : bytes->split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        // The line holds four ids: real, effective, saved and file system. The first, the real
        // one, is taken. With nothing after the colon, value(0) is empty, the conversion fails and
        // the loop moves on.
        const QList<QByteArray> parts = line.mid(4).simplified().split(' ');
        bool ok = false;
        const quint32 uid = parts.value(0).toUInt(&ok);
        if (ok)
            return uid;
    }
    return std::nullopt;
}

bool defaultKill(qint32 pid, int signal)
{
    return ::kill(pid, signal) == 0;
}

} // namespace

// Sources that bring their own kill keep it; quit calls it without a check, so it must be set
// here.
BackgroundScanner::BackgroundScanner(WindowCloser &closer, Sources sources, QObject *parent)
    : QObject(parent)
    , m_closer(closer)
    , m_sources(std::move(sources))
{
    if (!m_sources.kill)
        m_sources.kill = defaultKill;
    // This app, the agents it runs and their own names; compared without letter case.
    m_protectedNames = {QStringLiteral("Ombrel"), QStringLiteral("Claude"), QStringLiteral("claude"),
                        QStringLiteral("ombrel"), QStringLiteral("codex")};
    // applicationFilePath needs an application object. Adding its file name keeps the app
    // protected even when its program file has been renamed.
    if (QCoreApplication::instance())
        m_protectedNames.insert(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

// The live setup: this user's processes, a sample of one second, and the system's own tick rate.
BackgroundScanner::BackgroundScanner(WindowCloser &closer, QObject *parent)
    : BackgroundScanner(closer, Sources{QStringLiteral("/proc"), quint32(::getuid()), 1000, ::sysconf(_SC_CLK_TCK)}, parent)
{
}

bool BackgroundScanner::isProtected(const QString &name) const
{
    // Compared one by one because a set lookup would be exact in case, and "CLAUDE" has to match
    // as well.
    for (const QString &protectedName : m_protectedNames) {
        if (protectedName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<BackgroundScanner::Sample> BackgroundScanner::readProcesses(const QString &procRoot)
{
    QList<Sample> samples;
    const QStringList names = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool ok = false;
        const qint32 pid = name.toInt(&ok);
        // Entries that are no number, such as self or sys, are not processes.
        if (!ok || pid <= 0)
            continue;
        const QString dir = procRoot + QLatin1Char('/') + name;
        const auto stat = readStat(dir);
        const auto uid = readUid(dir);
        // A process can end between the listing and these reads; it is then left out of the
        // sample.
        if (!stat || !uid)
            continue;
        Sample sample;
        sample.identity = ProcessIdentity{pid, stat->startTime, *uid, ProcFiles::executable(dir)};
        sample.comm = stat->comm;
        sample.ticks = stat->ticks;
        samples.append(sample);
    }
    return samples;
}

// Must fill the identity exactly as readProcesses does, since quit compares the two for equality
// and a difference would leave every process untouched.
std::optional<BackgroundScanner::ProcessIdentity> BackgroundScanner::readIdentity(const QString &procRoot, qint32 pid)
{
    const QString dir = procRoot + QLatin1Char('/') + QString::number(pid);
    const auto stat = readStat(dir);
    const auto uid = readUid(dir);
    if (!stat || !uid)
        return std::nullopt;
    return ProcessIdentity{pid, stat->startTime, *uid, ProcFiles::executable(dir)};
}

// Works from its arguments alone, so it can run on the worker thread. Processes of other users and
// those without a known program are left out.
QList<BackgroundScanner::BusyApp> BackgroundScanner::busyAppsFrom(const QList<Sample> &before,
                                                                  const QList<Sample> &after, double seconds,
                                                                  const Sources &sources, double threshold,
                                                                  const QList<DesktopEntry> &entries)
{
    QHash<qint32, Sample> earlier;
    for (const Sample &sample : before)
        earlier.insert(sample.identity.pid, sample);
    // Holds pointers into entries, which must stay unchanged while this runs. If two entries name
    // the same program, the later one wins.
    QHash<QString, const DesktopEntry *> byProgram;
    for (const DesktopEntry &entry : entries) {
        for (const QString &program : entry.programs)
            byProgram.insert(program, &entry);
    }
    QList<BusyApp> groups;
    QHash<QString, qsizetype> index;
    for (const Sample &sample : after) {
        if (sample.identity.uid != sources.uid || sample.identity.exe.isEmpty())
            continue;
        const auto was = earlier.constFind(sample.identity.pid);
        // A process that started during the second counts from its start.
        const quint64 start = (was != earlier.constEnd() && was->identity.startTime == sample.identity.startTime)
            ? was->ticks
            : 0;
        // The counts are unsigned: a total below the earlier one would wrap round to a huge
        // figure.
        if (sample.ticks < start)
            continue;
        // 100 means one core kept fully busy, so a program with several threads can go above it.
        // 50 more ticks at 100 a second over 1 second give 50 / 100 / 1 * 100 = 50.
        const double cpu = double(sample.ticks - start) / double(sources.ticksPerSecond) / seconds * 100.0;
        QString name = QFileInfo(sample.identity.exe).fileName();
        std::optional<QString> bundle;
        if (const DesktopEntry *entry = byProgram.value(sample.identity.exe)) {
            if (!entry->name.isEmpty())
                name = entry->name;
            // Set for programs that have a desktop entry; quit takes its presence as the sign to
            // try closing windows first.
            bundle = entry->path.isEmpty() ? entry->id : entry->path;
        }
        const auto found = index.constFind(name);
        if (found == index.constEnd()) {
            // Keeps a position and not a pointer, as appending can move the groups in memory.
            index.insert(name, groups.size());
            groups.append(BusyApp{name, cpu, {sample.identity.pid}, bundle, {sample.identity}});
        } else {
            // The group keeps the bundle of its first process; later ones add their share and
            // their identity.
            BusyApp &group = groups[*found];
            group.cpu += cpu;
            group.pids.append(sample.identity.pid);
            group.processes.append(sample.identity);
        }
    }
    // The limit applies to the sum: two processes at 30 stay under a threshold of 50 because
    // together they make 60. The positions in index no longer hold after this.
    groups.removeIf([&](const BusyApp &app) { return app.cpu < threshold; });
    std::stable_sort(groups.begin(), groups.end(), [](const BusyApp &a, const BusyApp &b) { return a.cpu > b.cpu; });
    return groups;
}

void BackgroundScanner::scan()
{
    // One scan at a time; a call during a running scan is dropped, not queued.
    if (m_scanning)
        return;
    m_scanning = true;
    QPointer<BackgroundScanner> self(this);
    // The worker gets copies and does not touch the scanner, which may be destroyed meanwhile. The
    // entries and between functions inside are called on the worker thread, so they must be fit
    // for that.
    const Sources sources = m_sources;
    const double threshold = m_busyCPU;
    auto work = [sources, threshold] {
        const QList<DesktopEntry> entries = sources.entries ? sources.entries() : QList<DesktopEntry>{};
        const QList<Sample> before = readProcesses(sources.procRoot);
        if (sources.between)
            sources.between();
        else
            QThread::msleep(sources.sampleMs);
        const QList<Sample> after = readProcesses(sources.procRoot);
        return busyAppsFrom(before, after, sources.sampleMs / 1000.0, sources, threshold, entries);
    };
    QtConcurrent::run(work).then(QtFuture::Launch::Async, [self](const QList<BusyApp> &apps) {
        // Posted to the application object, which does not depend on the scanner still being
        // there; self is looked at once the call runs on that thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, apps] {
                if (!self)
                    return;
                QList<BusyApp> shown = apps;
                shown.removeIf([&](const BusyApp &app) { return self->isProtected(app.name); });
                self->m_simulators = {};
                Q_EMIT self->simulatorsChanged();
                self->m_busyApps = shown;
                Q_EMIT self->busyAppsChanged();
                // Cleared before scanned goes out, so a slot on that signal can start the next
                // scan; one started from busyAppsChanged would be dropped.
                self->m_scanning = false;
                Q_EMIT self->scanned();
            },
            Qt::QueuedConnection);
    });
}

void BackgroundScanner::quit(const BusyApp &app)
{
    // Only processes that are still the ones the scan saw (a pid can be handed out again).
    QSet<qint64> current;
    QList<qint32> pids;
    // Never init or the whole process group (pid 1 and below).
    for (const ProcessIdentity &seen : app.processes) {
        // A process that has ended gives an empty identity, which equals nothing seen, so it is
        // skipped as well.
        if (seen.pid > 1 && readIdentity(m_sources.procRoot, seen.pid) == seen) {
            current.insert(seen.pid);
            pids.append(seen.pid);
        }
    }
    // The signal is the fallback, for a program without a desktop entry or when no window could be
    // closed. One closed window is enough to hold it back, which lets the app end in its own way.
    if (!pids.isEmpty() && !(app.bundlePath && m_closer.closeWindowsOf(current) > 0)) {
        for (const qint32 pid : std::as_const(pids))
            m_sources.kill(pid, SIGTERM);
    }
    QPointer<BackgroundScanner> self(this);
    // The scanner may be gone when the delay is over, hence the guarded pointer. The new scan
    // follows even when nothing was left to quit, so the list catches up.
    Clock::instance().schedule(rescanMs, [self] {
        if (self)
            self->scan();
    });
}

// The argument is not used. The request comes down to a fresh scan, which also empties the list of
// simulators.
void BackgroundScanner::shutdown(const QString &)
{
    scan();
}

void BackgroundScanner::shutdownAll()
{
    scan();
}
