#pragma once

#include "platform/Clock.h"
#include "tools/meetings/Meeting.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <memory>
#include <optional>

class DesktopCalendar;
class FileEvents;
struct DesktopCalendarRead;

// The person's meetings of today and the next 31 days, from the desktop's calendars and from
// iCalendar files: the settings-suite list "calendarFiles" (files or folders of them), else the
// desktop's local calendar file when it exists; an event both hold is listed once. Every answer is taken at `now`, the instant of the last refresh; one
// one-shot timer refreshes at the next moment an answer can change, and a change of the files
// refreshes at once, as does a change the desktop's calendars report. Nothing polls. The files are
// read and expanded on a serial worker thread, the desktop's calendars on their own; the results
// are applied on the main thread, where all of the store's state lives. Meanwhile a
// refresh answers from the last read at the new instant. With the launch switch
// "NotchFakeMeetings" seven sample meetings around the store's creation stand in for the files.
class CalendarStore final : public QObject
{
    Q_OBJECT

public:
    enum class Access { notAsked, granted, denied };

    struct Day
    {
        QList<Meeting> today;
        QList<Meeting> upcoming;
        std::optional<Meeting> tomorrowFirst;
    };

    // On the system's desktop calendars.
    explicit CalendarStore(QObject *parent = nullptr);
    // On `desktop`; null: the files alone.
    explicit CalendarStore(std::unique_ptr<DesktopCalendar> desktop, QObject *parent = nullptr);
    // Waits for a read in progress; its result is dropped.
    ~CalendarStore() override;

    Access access() const { return m_access; }
    const QList<Meeting> &today() const { return m_day.today; }
    const QList<Meeting> &upcoming() const { return m_day.upcoming; }
    const std::optional<Meeting> &tomorrowFirst() const { return m_day.tomorrowFirst; }
    const QDateTime &now() const { return m_now; }
    bool isStarted() const { return m_started; }
    bool isFake() const { return m_fake; }
    // A read of the files, or the desktop calendars' first answer for the current days, is under way.
    bool isReading() const { return m_reading || m_desktopWaiting; }
    // The desktop's calendars answered.
    bool isDesktopConnected() const { return m_desktopConnected; }
    // What the last read could not read, one line per source.
    const QStringList &errors() const { return m_errors; }

    // Reads the sources and keeps refreshing; `stop` empties the lists.
    void start();
    void stop();
    void refresh();

    std::optional<Meeting> liveMeeting() const { return liveMeetingAt(m_day.today, m_now); }
    std::optional<Meeting> currentMeeting() const { return currentMeetingAt(m_day.today, m_now); }
    QString countdownText(const Meeting &meeting) const { return countdownTextAt(meeting, m_now); }

    // The calendar files, from the settings suite.
    static QStringList sources();
    // The person's own addresses: the settings suite's, then the desktop accounts' last read.
    QStringList addresses() const;

    // Live: from 10 minutes before its start until 10 minutes after it, or its end if sooner;
    // the earliest start wins.
    static std::optional<Meeting> liveMeetingAt(const QList<Meeting> &today, const QDateTime &now);
    // Running: the latest start wins.
    static std::optional<Meeting> currentMeetingAt(const QList<Meeting> &today, const QDateTime &now);
    // "now" within 30 s of the start (or after it), else whole minutes rounded up: "5m".
    static QString countdownTextAt(const Meeting &meeting, const QDateTime &now);
    // Today's meetings (touching today), the later ones and tomorrow's first, from meetings sorted by start.
    static Day split(const QList<Meeting> &meetings, const QDateTime &now);
    // The next instant an answer can change: a meeting boundary, the live meeting's minute
    // tick or one second past midnight.
    static QDateTime nextWake(const Day &day, const QDateTime &now);
    // Every file source's meetings within [from, to), sorted by start (stable); `access` tells
    // whether any source read.
    static QList<Meeting> fetch(const QStringList &sources, const QStringList &addresses, const QDateTime &from,
                                const QDateTime &to, Access *access, QStringList *errors);
    // The fake mode's meetings, fixed around `anchor`.
    static QList<Meeting> sampleMeetings(const QDateTime &anchor);

signals:
    void changed();
    // The reads under way have been applied (or dropped by a stop): `isReading` is false.
    void readFinished();

private:
    struct Read
    {
        QList<Meeting> meetings;
        Access access = Access::notAsked;
        QStringList errors;
    };

    void watch();
    void scheduleWake();
    void startRead();
    void readDone(Read read);
    void desktopRead(const DesktopCalendarRead &read);
    void watchDesktop();
    void finishIfIdle();
    // The files' last read and the desktop's, as one answer at the current instant.
    void applyAll();
    void apply(const QList<Meeting> &meetings, Access access, const QStringList &errors);

    bool m_fake = false;
    QDateTime m_fakeAnchor;
    Access m_access = Access::notAsked;
    // The last reads, kept so a timer's refresh needs no new one.
    QList<Meeting> m_meetings;
    Access m_filesAccess = Access::notAsked;
    QStringList m_filesErrors;
    QStringList m_filesAddresses;
    std::unique_ptr<DesktopCalendar> m_desktop;
    QList<Meeting> m_desktopMeetings;
    QStringList m_desktopAddresses;
    QStringList m_desktopErrors;
    bool m_desktopConnected = false;
    bool m_desktopWaiting = false;
    // The first day the desktop's calendars are watched from; null: not watched.
    QDate m_desktopDay;
    bool m_reading = false;
    bool m_readAgain = false;
    Day m_day;
    QDateTime m_now;
    QStringList m_errors;
    bool m_started = false;
    ScheduledWork m_wake;
    std::unique_ptr<FileEvents> m_events;
    // One thread, so reads (and libical) never overlap; declared last, so it is waited for first.
    QThreadPool m_reader;
};
