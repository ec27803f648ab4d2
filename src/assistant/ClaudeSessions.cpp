/*
 * Keeps a current list of the Claude Code sessions running on this machine, and reads the saved
 * ones on request. A rescan passes each .json file of the live folder to readLive, which drops it
 * when its process is gone, started too late to have written it, or is one of ownPIDs. The folder
 * watcher and the sweep timer both lead to rescan, which replaces m_live and calls m_onChange only
 * when the list differs. updateSweep arms the timer while the object is started and some session
 * is not idle. savedSessions shares none of this state and walks its own folder at each call.
 */
#include "assistant/ClaudeSessions.h"

#include "assistant/AgentFiles.h"
#include "platform/LaunchHooks.h"
#include "platform/Paths.h"
#include "platform/ProcFiles.h"
#include "store/ArchiveExport.h"
#include "store/FolderWatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <limits>
#include <unistd.h>

namespace {

QString folderSetting(const std::optional<QString> &path, const QString &fallback)
{
    // An empty setting counts as unset. cleanPath also drops a trailing slash and resolves ".." by
    // text, while the fallback is returned as it stands.
    if (path && !path->isEmpty())
        return QDir::cleanPath(*path);
    return fallback;
}

// A file that is missing, unreadable, half written or not a JSON object gives an empty object.
// Callers then find no "sessionId" in it and skip the file, so no separate error path is needed.
QJsonObject readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? document.object() : QJsonObject();
}

std::optional<QString> stringValue(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QDateTime millisecondsDate(const QJsonValue &value)
{
    // An unknown time becomes distantPast rather than an invalid date, so it still compares and
    // sorts, as the oldest.
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return distantPast();
    const double ms = value.toDouble();
    // Far outside the dates a session can carry: treated as unknown.
    if (std::fabs(ms) > 253402300799000.0)
        return distantPast();
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), QTimeZone::utc());
}

// Milliseconds since 1970 at which the process started; none when /proc does not tell.
std::optional<qint64> processStart(qint32 pid)
{
    const auto stat = ProcFiles::stat(QStringLiteral("/proc/%1").arg(pid));
    // Field 22 of the line, the start in clock ticks after boot; the list begins at field 3.
    if (!stat || stat->fields.size() < 20)
        return std::nullopt;
    // Field 22 sits at index 22 - 3 = 19, which is why at least 20 fields are required above.
    const QList<QByteArray> &fields = stat->fields;
    bool ok = false;
    const qulonglong ticks = fields.at(19).toULongLong(&ok);
    if (!ok)
        return std::nullopt;

    // Worked out once per run and then shared by later calls. A failed read is remembered too:
    // from then on processStart gives none and processWroteFile goes by the signal alone.
    static const std::optional<qint64> bootSeconds = []() -> std::optional<qint64> {
        QFile file(QStringLiteral("/proc/stat"));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        for (const QByteArray &row : file.readAll().split('\n')) {
            if (row.startsWith("btime ")) {
                bool ok = false;
                const qint64 value = row.mid(6).trimmed().toLongLong(&ok);
                if (ok)
                    return value;
            }
        }
        return std::nullopt;
    }();
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (!bootSeconds || perSecond <= 0)
        return std::nullopt;
    // With a boot time of 1,700,000,000 s, 12,345 ticks and 100 ticks a second, this is
    // 1,700,000,000,000 + 123,450 ms. Multiplying before dividing keeps the part below a second.
    return *bootSeconds * 1000 + qint64(ticks * 1000 / qulonglong(perSecond));
}

} // namespace

bool processWroteFile(qint32 pid, const QDateTime &fileChanged)
{
    if (pid <= 0)
        return false; // 0 and negatives would address process groups
    // Signal 0 delivers nothing and only checks that the process can be reached. EPERM still
    // proves that it exists, so only other errors count as gone.
    if (::kill(pid, 0) != 0 && errno != EPERM)
        return false;
    const std::optional<qint64> started = processStart(pid);
    if (!started)
        return true; // no /proc to ask: the signal's answer stands
    // The boot time is known to the second only.
    return *started <= fileChanged.toMSecsSinceEpoch() + 1000;
}

ClaudeSessions::ClaudeSessions(OnChange onChange)
    : m_onChange(std::move(onChange))
{
}

// Defined here because the header only declares FolderWatcher, and unique_ptr needs the whole type
// to delete it.
ClaudeSessions::~ClaudeSessions() = default;

QString ClaudeSessions::liveFolder()
{
    return folderSetting(LaunchHooks::claudeSessionsFolder(), homeDir() + QStringLiteral("/.claude/sessions"));
}

QString ClaudeSessions::savedFolder()
{
    return folderSetting(LaunchHooks::claudeSavedFolder(), homeDir() + QStringLiteral("/.config/Claude/claude-code-sessions"));
}

// One set for the whole program, handed out by reference so that callers can add and remove pids.
// It has no lock. A change to it shows in the list at the next rescan.
QSet<qint32> &ClaudeSessions::ownPIDs()
{
    static QSet<qint32> pids;
    return pids;
}

void ClaudeSessions::start()
{
    // Must be set before the rescan: updateSweep cancels the timer while this is false.
    m_started = true;
    rescan();
    // Built at the first start and kept by stop, so a later start uses the same watcher again.
    if (!m_watcher)
        m_watcher = std::make_unique<FolderWatcher>(QStringList{liveFolder()}, latency,
                                                    [this](const QSet<QString> &) { rescan(); });
    m_watcher->start();
    updateSweep();
}

void ClaudeSessions::stop()
{
    m_started = false;
    if (m_watcher)
        m_watcher->stop();
    m_sweep.cancel();
    m_live.clear();
}

void ClaudeSessions::rescan()
{
    QList<Live> sessions;
    const QDir folder(liveFolder());
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.suffix() != QLatin1String("json"))
            continue;
        if (auto session = readLive(entry.filePath()))
            sessions.append(*session);
    }
    // The folder is listed unsorted. A fixed order keeps the comparison below from taking a mere
    // change of listing order for a change of sessions.
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const Live &a, const Live &b) { return a.sessionID < b.sessionID; });
    const bool changed = sessions != m_live;
    if (changed)
        m_live = sessions;
    // Runs even when the list is the same, so that a sweep no longer pending is armed again while
    // a session is still busy.
    updateSweep();
    if (changed && m_onChange)
        m_onChange(m_live); // last: the owner may stop this watcher
}

void ClaudeSessions::updateSweep()
{
    // An idle session shows nowhere, so a dead one left behind harms nothing until its file goes.
    const bool busy = std::any_of(m_live.cbegin(), m_live.cend(), [](const Live &s) { return s.state != Live::State::idle; });
    if (!m_started || !busy) {
        m_sweep.cancel();
        return;
    }
    // A pending sweep is left alone. Restarting it at each rescan would let a folder that changes
    // often put it off for ever.
    if (!m_sweep.isPending())
        m_sweep.start(sweepMs, [this] { rescan(); });
}

std::optional<ClaudeSessions::Live> ClaudeSessions::readLive(const QString &path)
{
    const QFileInfo info(path);
    const QJsonObject object = readObject(path);
    const auto sessionID = stringValue(object, "sessionId");
    if (!sessionID)
        return std::nullopt;
    const QJsonValue pidValue = object.value(QLatin1String("pid"));
    // The pid must be a whole number within qint32: 1234 passes, while 1234.5, "1234" and 1e12
    // drop the file. The range is checked before the cast, because converting a double that does
    // not fit is undefined.
    const double pidNumber = pidValue.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (!pidValue.isDouble() || !std::isfinite(pidNumber) || pidNumber != std::floor(pidNumber)
        || pidNumber < std::numeric_limits<qint32>::min() || pidNumber > std::numeric_limits<qint32>::max())
        return std::nullopt;
    const qint32 pid = qint32(pidNumber);
    if (ownPIDs().contains(pid))
        return std::nullopt;
    if (!processWroteFile(pid, info.lastModified()))
        return std::nullopt;

    Live live;
    live.sessionID = *sessionID;
    // "waiting" for anything but a "permission prompt", or with no "waitingFor" at all, means
    // needsAnswer. A missing or unknown status falls through to idle, which also keeps it from
    // arming the sweep.
    const auto status = stringValue(object, "status");
    if (status == QLatin1String("busy"))
        live.state = Live::State::working;
    else if (status == QLatin1String("waiting"))
        live.state = stringValue(object, "waitingFor") == QLatin1String("permission prompt") ? Live::State::needsApproval
                                                                                          : Live::State::needsAnswer;
    else
        live.state = Live::State::idle;
    live.name = stringValue(object, "name").value_or(QString());
    live.project = projectName(stringValue(object, "cwd"));
    return live;
}

QString ClaudeSessions::projectName(const std::optional<QString> &path)
{
    if (!path || path->isEmpty() || path->contains(QLatin1String("/scratch-workspaces/")))
        return {};
    // "/home/me/app" gives "app". A path ending in a slash gives an empty name.
    return QUrl::fromLocalFile(*path).fileName();
}

QList<ClaudeSessions::Saved> ClaudeSessions::savedSessions(const QDateTime &cutoff)
{
    QList<Saved> sessions;
    for (const QFileInfo &info : visibleFilesBelow(savedFolder())) {
        if (!info.fileName().startsWith(QLatin1String("local_"))
            || info.suffix() != QLatin1String("json"))
            continue;
        // The file's own time is checked first, so that old files are passed over without being
        // opened and parsed.
        const QDateTime modified = info.lastModified();
        if (!modified.isValid() || modified < cutoff)
            continue;
        const QJsonObject object = readObject(info.filePath());
        // Only a JSON true hides a session; a missing key or a value of another type does not.
        if (object.value(QLatin1String("isArchived")) == QJsonValue(true))
            continue;
        const auto id = stringValue(object, "sessionId");
        if (!id)
            continue;
        // A missing or unusable time is distantPast, so the session fails the test against a later
        // cutoff.
        const QDateTime lastActivity = millisecondsDate(object.value(QLatin1String("lastActivityAt")));
        if (lastActivity < cutoff)
            continue;
        Saved saved;
        saved.id = *id;
        saved.sessionID = stringValue(object, "cliSessionId");
        saved.title = stringValue(object, "title").value_or(QStringLiteral("Untitled"));
        saved.cwd = stringValue(object, "cwd");
        saved.project = projectName(saved.cwd);
        saved.lastActivity = lastActivity;
        // Not filtered on: a session whose focus time is unknown stays in the list with
        // distantPast here.
        saved.lastFocused = millisecondsDate(object.value(QLatin1String("lastFocusedAt")));
        sessions.append(saved);
    }
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const Saved &a, const Saved &b) { return a.lastActivity > b.lastActivity; });
    return sessions;
}
