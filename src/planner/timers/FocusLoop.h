#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class BreakTimer;
struct CountdownTimer;
class TimerStore;

// Focus rounds: 25 minutes of work on an ordinary named timer of the shared store, then a break
// on the eye-break timer, four rounds to a cycle with a longer break after the fourth. The loop
// keeps only its round, whether the running break is its own and which timer is its own; it
// never ends by itself. Main thread only.
class FocusLoop final : public QObject
{
    Q_OBJECT

public:
    static constexpr double workSeconds = 1500;
    static constexpr qint64 roundsPerCycle = 4;
    static constexpr qint64 shortBreakSeconds = 300;
    static constexpr qint64 longBreakSeconds = 900;

    FocusLoop(TimerStore &timers, BreakTimer &breaks, QObject *parent = nullptr);

    // 0 while the loop does not run, else 1 to 4.
    qint64 round() const { return m_round; }
    void setRound(qint64 round);
    // A break the loop started is running.
    bool isOnBreak() const { return m_isOnBreak; }
    void setIsOnBreak(bool on);
    const std::optional<QUuid> &timerID() const { return m_timerID; }

    // "Focus · 2 of 4".
    static QString roundTitle(qint64 round);

    // Starts the work timer of the current round.
    void startRound();
    // A timer just finished: true (and the loop's break begins) when it was the loop's own.
    bool timerFinished(const QUuid &id);
    bool timerFinished(const CountdownTimer &timer);
    // The break timer's break ended: true (and the next round begins) when it was the loop's.
    bool breakFinished();
    // Ends the loop at once: its timer removed, round 0, its running break ended.
    void stop();

Q_SIGNALS:
    void roundChanged();
    void isOnBreakChanged();

private:
    TimerStore &m_timers;
    BreakTimer &m_breaks;
    qint64 m_round = 0;
    bool m_isOnBreak = false;
    std::optional<QUuid> m_timerID;
};
