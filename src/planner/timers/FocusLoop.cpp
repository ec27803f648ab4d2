/*
 * Alternates work timers in the store with breaks on the break timer. startRound() starts a timer
 * and remembers its id, timerFinished() answers that id with a break, and breakFinished() moves on
 * to the next round. The round has to be set before startRound(), which puts it in the timer's
 * title.
 */
#include "planner/timers/FocusLoop.h"

#include "planner/timers/BreakTimer.h"
#include "platform/Clock.h"
#include "store/TimerStore.h"

FocusLoop::FocusLoop(TimerStore &timers, BreakTimer &breaks, QObject *parent)
    : QObject(parent)
    , m_timers(timers)
    , m_breaks(breaks)
{
}

void FocusLoop::setRound(qint64 round)
{
    if (round != m_round) {
        m_round = round;
        Q_EMIT roundChanged();
    }
}

void FocusLoop::setIsOnBreak(bool on)
{
    if (on != m_isOnBreak) {
        m_isOnBreak = on;
        Q_EMIT isOnBreakChanged();
    }
}

QString FocusLoop::roundTitle(qint64 round)
{
    return QStringLiteral("Focus \u00B7 ") + QString::number(round) + QStringLiteral(" of ")
        + QString::number(roundsPerCycle);
}

void FocusLoop::startRound()
{
    m_timerID = m_timers.start(roundTitle(m_round), workSeconds);
}

bool FocusLoop::timerFinished(const QUuid &id)
{
    if (!m_timerID || *m_timerID != id)
        return false;
    m_timerID.reset();
    setIsOnBreak(true);
    // Rounds 1 to 3 leave a remainder and get 300 s; 4 % 4 is 0 and gets 900 s.
    const qint64 seconds = m_round % roundsPerCycle == 0 ? longBreakSeconds : shortBreakSeconds;
    const QDateTime now = Clock::instance().now();
    m_breaks.setStartedAt(now);
    m_breaks.setEndsAt(now.addSecs(seconds));
    m_breaks.setNextAt(std::nullopt);
    m_breaks.schedule();
    return true;
}

bool FocusLoop::timerFinished(const CountdownTimer &timer)
{
    return timerFinished(timer.id);
}

bool FocusLoop::breakFinished()
{
    if (!m_isOnBreak || m_round <= 0)
        return false;
    setIsOnBreak(false);
    // Round 1 goes to 2, and round 4 wraps to 0 + 1 = 1.
    setRound(m_round % roundsPerCycle + 1);
    startRound();
    return true;
}

void FocusLoop::stop()
{
    if (m_timerID)
        m_timers.stop(*m_timerID);
    m_timerID.reset();
    setRound(0);
    if (m_isOnBreak) {
        // Cleared before finish(), so a breakFinished() call made from its callback returns false
        // and starts no new round.
        setIsOnBreak(false);
        m_breaks.finish();
    }
}
