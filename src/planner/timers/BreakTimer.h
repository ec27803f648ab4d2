#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class IdleTime;
class SessionEvents;

// The eye breaks ("Mind Break"): how long a break lasts, how often one comes, the next planned
// break with its one-minute warning, and the running break. At most one delayed call waits, for
// the next moment that matters. Main thread only.
class BreakTimer final : public QObject
{
    Q_OBJECT

public:
    // Bounds of the two settings, in minutes. A longer break than a day or a longer interval than
    // a week is held to these, so every end time and every pending wait stays representable.
    static constexpr qint64 defaultLength = 1;
    static constexpr qint64 maxLength = 24 * 60;
    static constexpr qint64 defaultEvery = 0;
    static constexpr qint64 maxEvery = 7 * 24 * 60;
    // The person counts as away after this long without input at the due moment.
    static constexpr double awaySeconds = 120;
    static constexpr qint64 warningSeconds = 60;
    static constexpr qint64 postponeSeconds = 300;

    static inline const QString lengthKey = QStringLiteral("breakLength");
    static inline const QString everyKey = QStringLiteral("breakEvery");

    // Reads "breakLength" and "breakEvery" from the settings suite; starts nothing. `idle` answers
    // the idle time at the due moment (none: never away); `session` reports wake-ups while the
    // schedule runs (none: no wake-ups). Both stay owned by the caller.
    explicit BreakTimer(IdleTime *idle = nullptr, SessionEvents *session = nullptr, QObject *parent = nullptr);
    ~BreakTimer() override;

    qint64 length() const { return m_length; }
    // Stores the minutes (held to 1...maxLength) and writes the setting, also of an equal value.
    // A running break keeps its end.
    void setLength(qint64 minutes);
    qint64 every() const { return m_every; }
    // Stores the minutes (held to 0...maxEvery; 0 is "only when you start one"), writes the
    // setting and re-plans the next break from now, also for an equal value.
    void setEvery(qint64 minutes);

    const std::optional<QDateTime> &nextAt() const { return m_nextAt; }
    void setNextAt(const std::optional<QDateTime> &at);
    const std::optional<QDateTime> &startedAt() const { return m_startedAt; }
    void setStartedAt(const std::optional<QDateTime> &at);
    const std::optional<QDateTime> &endsAt() const { return m_endsAt; }
    void setEndsAt(const std::optional<QDateTime> &at);

    bool isOnBreak() const { return m_endsAt.has_value(); }
    bool isRunning() const { return m_isRunning; }

    // A break now, of `minutes` or of `length`. Minutes below 1 are refused (false, nothing
    // changes); more than maxLength are held to it. Works also while the schedule is off, and
    // restarts a running break from now.
    bool start(std::optional<qint64> minutes = std::nullopt);
    // Ends the running break: re-plans, asks onFinish, and tells the person what comes next.
    void finish();
    // Arms the one pending wait for the next thing that must happen.
    void schedule();
    // Plans the next automatic break `every` minutes from now (only while running, between breaks).
    void reschedule();
    void startRunning();
    void stopRunning();

    // The actions of the pending wait and of a wake-up.
    void fire();
    void didWake();

    std::function<void(const QString &)> notice;
    std::function<bool()> isBusy;
    std::function<bool()> onFinish;

Q_SIGNALS:
    void lengthChanged();
    void everyChanged();
    void nextAtChanged();
    void startedAtChanged();
    void endsAtChanged();

private:
    void tell(const QString &text) const;
    bool busy() const;

    qint64 m_length = defaultLength;
    qint64 m_every = defaultEvery;
    std::optional<QDateTime> m_nextAt;
    std::optional<QDateTime> m_startedAt;
    std::optional<QDateTime> m_endsAt;
    IdleTime *m_idle;
    SessionEvents *m_session;
    ScheduledWork m_timer;
    QList<QMetaObject::Connection> m_observers;
    bool m_isRunning = false;
    // The pending wait ends at the one-minute warning rather than at a due time or a break's end.
    bool m_aimsAtWarning = false;
};

// A moment as the locale's short time of day, in local time ("9:45 AM", "09:45").
QString breakTimeText(const QDateTime &moment);

// The break card's status line: the running break's end, else the next planned break, else
// "Only when you start one".
QString breakStatusText(const std::optional<QDateTime> &endsAt, const std::optional<QDateTime> &nextAt);
