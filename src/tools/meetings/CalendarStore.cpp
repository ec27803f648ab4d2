/*
 * Merges meetings from two sides, the calendar files and the desktop's calendars, and splits them
 * into today, later and tomorrow's first. `start` sets up the file watch and calls `refresh`,
 * which first re-applies the cached reads and then asks both sides for news. Their answers arrive
 * in `readDone` and `desktopRead`, each of which stores its half and goes through `applyAll` to
 * `apply`. `apply` publishes the result and arms the timer whose firing calls `refresh` again, so
 * the cycle runs until `stop`. Late answers after a `stop` are recognised by `m_started` and
 * ignored.
 */
#include "tools/meetings/CalendarStore.h"

#include "platform/Defaults.h"
#include "platform/DesktopCalendar.h"
#include "platform/FileEvents.h"
#include "platform/LaunchHooks.h"
#include "tools/meetings/CalendarEvents.h"
#include "tools/meetings/CalendarFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

// Seconds on either side of a meeting's start; `liveMeetingAt` and `nextWake` must share it, or
// the live meeting would change with no wake to show it.
constexpr qint64 kLiveWindow = 600;
// Counted from today's local midnight, so today is the first of the 31 days.
constexpr int kWindowDays = 31;

// The instant of local midnight, in UTC. Callers step days on the `QDate`, not by adding 86400 s,
// so a window stays on midnights across a 23 or 25 hour day.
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
    : CalendarStore(makeSystemDesktopCalendar(), parent)
{
}

CalendarStore::CalendarStore(std::unique_ptr<DesktopCalendar> desktop, QObject *parent)
    : QObject(parent)
    , m_fake(LaunchHooks::fakeMeetings())
    , m_now(Clock::instance().now())
    , m_desktop(std::move(desktop))
{
    m_reader.setMaxThreadCount(1);
    m_reader.setObjectName(QStringLiteral("calendar"));
    if (m_fake) {
        // Fixed once, so the samples stay put while the clock moves past them.
        m_fakeAnchor = m_now;
        m_access = Access::granted;
    }
    if (m_desktop)
        connect(m_desktop.get(), &DesktopCalendar::eventsRead, this, &CalendarStore::desktopRead);
}

CalendarStore::~CalendarStore()
{
    // The running job posts its answer to `this`, so the object has to outlive it. An answer
    // already posted is discarded by Qt along with its receiver.
    m_reader.waitForDone();
}

QStringList CalendarStore::sources()
{
    // A stored list is taken as it is, even an empty one; the local calendar is a fallback only
    // when no list is stored.
    if (auto listed = Defaults::suite().stringList(QStringLiteral("calendarFiles")))
        return *listed;
    const QString local = localCalendar();
    return QFileInfo::exists(local) ? QStringList{local} : QStringList{};
}

QStringList CalendarStore::addresses() const
{
    QStringList all = Defaults::suite().stringList(QStringLiteral("calendarAddresses")).value_or(QStringList{});
    // Settings come first and duplicates are matched without regard to case. The stable order
    // matters, because `desktopRead` compares whole lists to decide on a new read.
    for (const QString &address : m_desktopAddresses) {
        if (!all.contains(address, Qt::CaseInsensitive))
            all.append(address);
    }
    return all;
}

void CalendarStore::start()
{
    // Set before `refresh`, which does nothing while the store is stopped.
    m_started = true;
    if (!m_fake)
        watch();
    refresh();
}

void CalendarStore::stop()
{
    m_started = false;
    // A read in progress is not cancelled. Its answer still reaches `readDone`, which clears
    // `m_reading` and drops the meetings.
    m_readAgain = false;
    m_wake.cancel();
    m_events.reset();
    m_meetings.clear();
    m_desktopMeetings.clear();
    m_desktopWaiting = false;
    // A null day makes `watchDesktop` watch again after the next `start`, even on the same date.
    m_desktopDay = QDate();
    if (m_desktop)
        m_desktop->unwatch();
    // Listeners hear of a stop only when there was something to take away.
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
        // Two files in one folder give one watch, and a folder that does not exist is left out.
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
    if (m_fake) {
        // Fake mode ends here: neither the files nor the desktop's calendars are asked.
        apply(sampleMeetings(m_fakeAnchor), Access::granted, {});
        return;
    }
    // The last reads at the new instant now; the new answers when they come.
    applyAll();
    watchDesktop();
    startRead();
}

void CalendarStore::watchDesktop()
{
    const QDate date = Clock::instance().now().toLocalTime().date();
    if (!m_desktop || date == m_desktopDay)
        return;
    // The desktop's calendars tell of their own changes; only a new day needs a new watch.
    m_desktopDay = date;
    // Set before the call, so that an answer delivered from within `watch` would still be able to
    // clear it.
    m_desktopWaiting = true;
    m_desktop->watch(startOfDay(date), startOfDay(date.addDays(kWindowDays)));
}

void CalendarStore::desktopRead(const DesktopCalendarRead &read)
{
    if (!m_started)
        return;
    m_desktopWaiting = false;
    m_desktopConnected = read.connected;
    m_desktopErrors = read.errors;
    m_desktopAddresses = read.addresses;
    // Needs `m_desktopAddresses` from this same answer, since `addresses` merges it in; taken
    // earlier, the filter would judge by the previous accounts.
    const QSet<QString> own = CalendarEvents::ownAddresses(addresses());
    m_desktopMeetings.clear();
    for (const CalendarEvent &event : read.events) {
        if (CalendarEvents::isMeeting(event, own))
            m_desktopMeetings.append(CalendarEvents::meeting(event, QString()));
    }
    applyAll();
    // The files' invitations are declined by the accounts' addresses too.
    if (addresses() != m_filesAddresses)
        startRead();
    finishIfIdle();
}

void CalendarStore::applyAll()
{
    // A connected desktop is enough for access, even when the files were denied; otherwise the
    // files' answer counts.
    const Access access = m_desktopConnected ? Access::granted : m_filesAccess;
    apply(CalendarEvents::merged(m_desktopMeetings, m_meetings), access, m_desktopErrors + m_filesErrors);
}

void CalendarStore::finishIfIdle()
{
    if (!isReading())
        emit readFinished();
}

void CalendarStore::startRead()
{
    if (m_reading) {
        // At most one read runs at a time. Three file changes during a read set this flag three
        // times but lead to one further read, which sees the newest files.
        m_readAgain = true;
        return;
    }
    m_reading = true;
    m_filesAddresses = addresses();
    const QDate date = Clock::instance().now().toLocalTime().date();
    const QDateTime from = startOfDay(date);
    const QDateTime to = startOfDay(date.addDays(kWindowDays));
    // Only copies cross to the worker; its answer comes back as a posted call.
    m_reader.start([this, sources = sources(), addresses = m_filesAddresses, from, to] {
        Read read;
        read.meetings = fetch(sources, addresses, from, to, &read.access, &read.errors);
        // Posted to the store's own thread, so `readDone` can change fields without a lock.
        QMetaObject::invokeMethod(this, [this, read = std::move(read)]() mutable { readDone(std::move(read)); },
                                  Qt::QueuedConnection);
    });
}

void CalendarStore::readDone(Read read)
{
    // Cleared even when the result is dropped; otherwise each later `startRead` would only set
    // `m_readAgain` and no read would start again.
    m_reading = false;
    if (m_started) {
        m_meetings = std::move(read.meetings);
        m_filesAccess = read.access;
        m_filesErrors = std::move(read.errors);
        applyAll();
    }
    // The follow-up starts before idleness is announced, so `readFinished` comes once, after the
    // last read of the chain.
    if (m_readAgain && m_started) {
        m_readAgain = false;
        startRead();
        return;
    }
    m_readAgain = false;
    finishIfIdle();
}

void CalendarStore::apply(const QList<Meeting> &meetings, Access access, const QStringList &errors)
{
    const QDateTime now = Clock::instance().now();
    Day day = split(meetings, now);
    // The instant is part of the comparison: with equal lists a later `now` still emits `changed`,
    // because countdowns and the live meeting depend on it.
    const bool same = access == m_access && day.today == m_day.today && day.upcoming == m_day.upcoming
                      && day.tomorrowFirst == m_day.tomorrowFirst && now == m_now;
    m_access = access;
    m_day = std::move(day);
    m_now = now;
    m_errors = errors;
    // Works from `m_day` and `m_now`, so it has to follow their assignment. `changed` comes last,
    // when listeners can read a complete new state.
    scheduleWake();
    if (!same)
        emit changed();
}

void CalendarStore::scheduleWake()
{
    const qint64 ms = std::max<qint64>(0, m_now.msecsTo(nextWake(m_day, m_now)));
    m_wake.start(ms, [this] { refresh(); });
}

// Runs on the worker and touches no field of the store. One unreadable file costs an error line,
// not the other files' meetings.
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
        // A source that yields no files counts as a failure, though it adds no error line.
        if (files.isEmpty())
            anyFailed = true;
    }
    // `split` takes the first later meeting as the earliest, so order matters; stability keeps
    // meetings with equal starts in source order.
    std::stable_sort(meetings.begin(), meetings.end(),
                     [](const Meeting &a, const Meeting &b) { return a.start < b.start; });
    // One good file among several bad ones is still `granted`. Failures alone give `denied`, and
    // no sources at all give `notAsked`.
    if (access)
        *access = anyRead ? Access::granted : anyFailed ? Access::denied : Access::notAsked;
    return meetings;
}

QList<Meeting> CalendarStore::sampleMeetings(const QDateTime &anchor)
{
    const QDateTime local = anchor.toLocalTime();
    // Cut to the whole minute, so sample times have no stray seconds.
    const QDateTime base = QDateTime(local.date(), QTime(local.time().hour(), local.time().minute()), Qt::LocalTime);
    const QDateTime t = startOfDay(local.date().addDays(1));
    const QColor blue(0, 122, 255), orange(255, 149, 0), green(52, 199, 89), purple(175, 82, 222);
    const auto meeting = [](const char *id, const char *title, const QDateTime &start, qint64 seconds,
                            const char *link, const QColor &color) {
        Meeting m;
        m.id = QString::fromLatin1(id);
        m.title = QString::fromLatin1(title);
        m.start = start.toUTC();
        m.end = m.start.addSecs(seconds);
        if (*link)
            m.joinURL = QUrl(QString::fromLatin1(link));
        m.color = color;
        return m;
    };
    // Kept in start order, since `apply` hands this list to `split` unsorted. The second entry
    // starts 480 s after the base minute, inside the 600 s live window, so a live meeting shows at
    // once. The `t` offsets count from tomorrow's midnight: 34200 s is 09:30.
    return {
        meeting("Weekly team sync", "Weekly team sync", base.addSecs(-9000), 1800, "https://meet.google.com/abc-defg-hij", blue),
        meeting("Investor call", "Investor call", base.addSecs(480), 2700, "https://zoom.us/j/123456789", orange),
        meeting("Product review", "Product review", base.addSecs(7200), 3600, "", green),
        meeting("tomorrow", "Roadmap check-in", t.addSecs(34200), 3600, "", purple),
        meeting("tomorrow-2", "Design review", t.addSecs(50400), 3600, "https://zoom.us/j/1", blue),
        meeting("in-4-days", "Quarterly planning", t.addSecs(298800), 5400, "", green),
        meeting("client-workshop", "Client workshop", t.addSecs(986400), 7200, "", orange),
    };
}

CalendarStore::Day CalendarStore::split(const QList<Meeting> &meetings, const QDateTime &now)
{
    const QDate date = now.toLocalTime().date();
    const QDateTime today = startOfDay(date);
    const QDateTime tomorrow = startOfDay(date.addDays(1));
    Day day;
    for (const Meeting &meeting : meetings) {
        // An overlap test: a meeting from 23:30 yesterday to 00:30 is today's, while one that
        // ended at midnight sharp lands in neither list.
        if (meeting.start < tomorrow && meeting.end > today)
            day.today.append(meeting);
        else if (meeting.start >= tomorrow)
            day.upcoming.append(meeting);
    }
    // Only the first needs a look, as the input is sorted: if it is not tomorrow, nothing is.
    if (!day.upcoming.isEmpty() && day.upcoming.first().start.toLocalTime().date() == date.addDays(1))
        day.tomorrowFirst = day.upcoming.first();
    return day;
}

std::optional<Meeting> CalendarStore::liveMeetingAt(const QList<Meeting> &today, const QDateTime &now)
{
    std::optional<Meeting> found;
    for (const Meeting &meeting : today) {
        // A 10:00 to 10:05 meeting is live from 09:50 until just before 10:05; one that runs to
        // 11:00 stops being live at 10:10.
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
        // With a workshop from 9:00 to 12:00 and a call from 10:00 to 10:30, 10:15 gives the call
        // and 10:45 the workshop again. On equal starts the first listed stays.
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
    // Rounded up from fractional seconds: 31 s reads "1m", 60 s "1m" and 61 s "2m".
    return QString::number(static_cast<qint64>(std::ceil(seconds / 60))) + QLatin1Char('m');
}

QDateTime CalendarStore::nextWake(const Day &day, const QDateTime &now)
{
    std::optional<QDateTime> next;
    auto consider = [&](const QDateTime &candidate) {
        // Strictly later than `now`: a boundary at this very instant is already in the answer, and
        // waking for it would refresh again without delay.
        if (candidate > now && (!next || candidate < *next))
            next = candidate;
    };
    QList<Meeting> meetings = day.today;
    // Its early offsets can fall before midnight: a 00:05 start gives a wake at 23:55 today.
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
