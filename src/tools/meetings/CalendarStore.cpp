#include "tools/meetings/CalendarStore.h"

#include "platform/Defaults.h"
#include "platform/FileEvents.h"
#include "tools/meetings/CalendarFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kLiveWindow = 600;
constexpr int kWindowDays = 31;

QDateTime startOfDay(const QDate &date)
{
    return QDateTime(date, QTime(0, 0), Qt::LocalTime).toUTC();
}

QString localCalendar()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/evolution/calendar/system/calendar.ics");
}

} // namespace

CalendarStore::CalendarStore(QObject *parent)
    : QObject(parent)
    , m_now(Clock::instance().now())
{
}

CalendarStore::~CalendarStore() = default;

QStringList CalendarStore::sources()
{
    if (auto listed = Defaults::suite().stringList(QStringLiteral("calendarFiles")))
        return *listed;
    const QString local = localCalendar();
    return QFileInfo::exists(local) ? QStringList{local} : QStringList{};
}

QStringList CalendarStore::addresses()
{
    return Defaults::suite().stringList(QStringLiteral("calendarAddresses")).value_or(QStringList{});
}

void CalendarStore::start()
{
    m_started = true;
    watch();
    refresh();
}

void CalendarStore::stop()
{
    m_started = false;
    m_wake.cancel();
    m_events.reset();
    if (m_day.today.isEmpty() && m_day.upcoming.isEmpty() && !m_day.tomorrowFirst)
        return;
    m_day = {};
    emit changed();
}

void CalendarStore::watch()
{
    // The folders the sources sit in: saving a file often replaces it, which a watch on the
    // file itself would lose.
    QStringList folders;
    for (const QString &source : sources()) {
        const QFileInfo info(source);
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        if (QFileInfo(folder).isDir() && !folders.contains(folder))
            folders.append(folder);
    }
    m_events = std::make_unique<FileEvents>(folders, true);
    if (folders.isEmpty() || !m_events->start()) {
        m_events.reset();
        return;
    }
    connect(m_events.get(), &FileEvents::pathsChanged, this, [this] { refresh(); });
}

void CalendarStore::refresh()
{
    if (!m_started)
        return;
    const QDateTime now = Clock::instance().now();
    const QDate date = now.toLocalTime().date();
    Access access = Access::notAsked;
    QStringList errors;
    const QList<Meeting> meetings =
        fetch(sources(), addresses(), startOfDay(date), startOfDay(date.addDays(kWindowDays)), &access, &errors);
    Day day = split(meetings, now);
    const bool same = access == m_access && day.today == m_day.today && day.upcoming == m_day.upcoming
                      && day.tomorrowFirst == m_day.tomorrowFirst && now == m_now;
    m_access = access;
    m_day = std::move(day);
    m_now = now;
    m_errors = errors;
    scheduleWake();
    if (!same)
        emit changed();
}

void CalendarStore::scheduleWake()
{
    const qint64 ms = std::max<qint64>(0, m_now.msecsTo(nextWake(m_day, m_now)));
    m_wake.start(ms, [this] { refresh(); });
}

QList<Meeting> CalendarStore::fetch(const QStringList &sources, const QStringList &addresses, const QDateTime &from,
                                    const QDateTime &to, Access *access, QStringList *errors)
{
    QList<Meeting> meetings;
    bool anyRead = false;
    bool anyFailed = false;
    for (const QString &source : sources) {
        const QStringList files = CalendarFile::filesOf(source);
        for (const QString &file : files) {
            const CalendarRead read = CalendarFile::read(file, from, to, addresses);
            if (read.ok) {
                anyRead = true;
                meetings.append(read.meetings);
            } else {
                anyFailed = true;
                if (errors)
                    errors->append(read.error);
            }
        }
        if (files.isEmpty())
            anyFailed = true;
    }
    std::stable_sort(meetings.begin(), meetings.end(),
                     [](const Meeting &a, const Meeting &b) { return a.start < b.start; });
    if (access)
        *access = anyRead ? Access::granted : anyFailed ? Access::denied : Access::notAsked;
    return meetings;
}

CalendarStore::Day CalendarStore::split(const QList<Meeting> &meetings, const QDateTime &now)
{
    const QDate date = now.toLocalTime().date();
    const QDateTime today = startOfDay(date);
    const QDateTime tomorrow = startOfDay(date.addDays(1));
    Day day;
    for (const Meeting &meeting : meetings) {
        if (meeting.start < tomorrow && meeting.end > today)
            day.today.append(meeting);
        else if (meeting.start >= tomorrow)
            day.upcoming.append(meeting);
    }
    if (!day.upcoming.isEmpty() && day.upcoming.first().start.toLocalTime().date() == date.addDays(1))
        day.tomorrowFirst = day.upcoming.first();
    return day;
}

std::optional<Meeting> CalendarStore::liveMeetingAt(const QList<Meeting> &today, const QDateTime &now)
{
    std::optional<Meeting> found;
    for (const Meeting &meeting : today) {
        const QDateTime until = std::min(meeting.start.addSecs(kLiveWindow), meeting.end);
        if (meeting.start.addSecs(-kLiveWindow) <= now && now < until && (!found || meeting.start < found->start))
            found = meeting;
    }
    return found;
}

std::optional<Meeting> CalendarStore::currentMeetingAt(const QList<Meeting> &today, const QDateTime &now)
{
    std::optional<Meeting> found;
    for (const Meeting &meeting : today) {
        if (meeting.start <= now && now < meeting.end && (!found || meeting.start > found->start))
            found = meeting;
    }
    return found;
}

QString CalendarStore::countdownTextAt(const Meeting &meeting, const QDateTime &now)
{
    const double seconds = now.msecsTo(meeting.start) / 1000.0;
    if (seconds <= 30)
        return QStringLiteral("now");
    return QString::number(static_cast<qint64>(std::ceil(seconds / 60))) + QLatin1Char('m');
}

QDateTime CalendarStore::nextWake(const Day &day, const QDateTime &now)
{
    std::optional<QDateTime> next;
    auto consider = [&](const QDateTime &candidate) {
        if (candidate > now && (!next || candidate < *next))
            next = candidate;
    };
    QList<Meeting> meetings = day.today;
    if (day.tomorrowFirst)
        meetings.append(*day.tomorrowFirst);
    for (const Meeting &m : meetings) {
        for (qint64 offset : {-kLiveWindow, qint64(-60), qint64(0), kLiveWindow})
            consider(m.start.addSecs(offset));
        consider(m.end);
    }
    if (auto live = liveMeetingAt(day.today, now); live && live->start > now) {
        // On the start or a whole number of minutes before it, 60 s to under 120 s ahead.
        const qint64 r = (now.toMSecsSinceEpoch() - live->start.toMSecsSinceEpoch()) % 60000;
        const QDateTime tick = now.addMSecs(60000 - r);
        if (!next || tick < *next)
            next = tick;
    }
    const QDateTime dayChange = startOfDay(now.toLocalTime().date()).addSecs(86401);
    return next && *next < dayChange ? *next : dayChange;
}
