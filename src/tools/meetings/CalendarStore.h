#pragma once

#include "platform/Clock.h"
#include "tools/meetings/Meeting.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class FileEvents;

// The person's meetings of today and the next 31 days, read from iCalendar files: the
// settings-suite list "calendarFiles" (files or folders of them), else the desktop's local
// calendar when it exists. Every answer is taken at `now`, the instant of the last refresh; one
// one-shot timer refreshes at the next moment an answer can change, and a change of the files
// refreshes at once. Nothing polls.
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

    explicit CalendarStore(QObject *parent = nullptr);
    ~CalendarStore() override;

    Access access() const { return m_access; }
    const QList<Meeting> &today() const { return m_day.today; }
    const QList<Meeting> &upcoming() const { return m_day.upcoming; }
    const std::optional<Meeting> &tomorrowFirst() const { return m_day.tomorrowFirst; }
    const QDateTime &now() const { return m_now; }
    bool isStarted() const { return m_started; }
    // What the last read could not read, one line per source.
    const QStringList &errors() const { return m_errors; }

    // Reads the sources and keeps refreshing; `stop` empties the lists.
    void start();
    void stop();
    void refresh();

    std::optional<Meeting> liveMeeting() const { return liveMeetingAt(m_day.today, m_now); }
    std::optional<Meeting> currentMeeting() const { return currentMeetingAt(m_day.today, m_now); }
    QString countdownText(const Meeting &meeting) const { return countdownTextAt(meeting, m_now); }

    // The calendar sources and the person's own addresses, from the settings suite.
    static QStringList sources();
    static QStringList addresses();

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
    // Every source's meetings within [from, to), sorted by start (stable); `access` tells
    // whether any source read.
    static QList<Meeting> fetch(const QStringList &sources, const QStringList &addresses, const QDateTime &from,
                                const QDateTime &to, Access *access, QStringList *errors);

signals:
    void changed();

private:
    void watch();
    void scheduleWake();

    Access m_access = Access::notAsked;
    Day m_day;
    QDateTime m_now;
    QStringList m_errors;
    bool m_started = false;
    ScheduledWork m_wake;
    std::unique_ptr<FileEvents> m_events;
};
