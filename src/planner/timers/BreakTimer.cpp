/*
 * Plans automatic breaks and runs the current one on a single pending wait. schedule() aims the
 * wait at the end of a running break, else at the warning or the due time of the next one; fire()
 * then reads the clock again and either acts or waits once more. start() and finish() open and
 * close a break, while reschedule() plans the next one from now. The setters for the three moments
 * only record and signal, so schedule() has to follow them for the wait to match.
 */
#include "planner/timers/BreakTimer.h"

#include "platform/Defaults.h"
#include "platform/IdleTime.h"
#include "platform/SessionEvents.h"

#include <QLocale>

#include <cmath>

namespace {

// A whole number of minutes from the settings, held to its bounds; anything else (missing, text,
// a fraction, not finite) gives the default.
qint64 storedMinutes(const QString &key, qint64 fallback, qint64 low, qint64 high)
{
    const auto value = Defaults::suite().number(key);
    if (!value || !std::isfinite(*value) || std::trunc(*value) != *value)
        return fallback;
    // Clamped while still a double, because converting one beyond the range of qint64 is
    // undefined. A stored length of 2000 becomes 1440, while 2.5 has already given the default.
    return qint64(std::clamp(*value, double(low), double(high)));
}

} // namespace

BreakTimer::BreakTimer(IdleTime *idle, SessionEvents *session, QObject *parent)
    : QObject(parent)
    , m_length(storedMinutes(lengthKey, defaultLength, 1, maxLength))
    , m_every(storedMinutes(everyKey, defaultEvery, 0, maxEvery))
    , m_idle(idle)
    , m_session(session)
{
}

BreakTimer::~BreakTimer()
{
    for (const auto &observer : std::as_const(m_observers))
        disconnect(observer);
}

void BreakTimer::setLength(qint64 minutes)
{
    // Clamped before the comparison, so setLength(0) with a length of 1 already set emits nothing.
    minutes = std::clamp<qint64>(minutes, 1, maxLength);
    if (minutes != m_length) {
        m_length = minutes;
        Q_EMIT lengthChanged();
    }
    Defaults::suite().setInteger(lengthKey, minutes);
}

void BreakTimer::setEvery(qint64 minutes)
{
    minutes = std::clamp<qint64>(minutes, 0, maxEvery);
    if (minutes != m_every) {
        m_every = minutes;
        Q_EMIT everyChanged();
    }
    Defaults::suite().setInteger(everyKey, minutes);
    // Reads m_every, so it has to come after the new value is in place.
    reschedule();
}

void BreakTimer::setNextAt(const std::optional<QDateTime> &at)
{
    if (at != m_nextAt) {
        m_nextAt = at;
        Q_EMIT nextAtChanged();
    }
}

void BreakTimer::setStartedAt(const std::optional<QDateTime> &at)
{
    if (at != m_startedAt) {
        m_startedAt = at;
        Q_EMIT startedAtChanged();
    }
}

void BreakTimer::setEndsAt(const std::optional<QDateTime> &at)
{
    if (at != m_endsAt) {
        m_endsAt = at;
        Q_EMIT endsAtChanged();
    }
}

bool BreakTimer::start(std::optional<qint64> minutes)
{
    const qint64 chosen = minutes.value_or(m_length);
    if (chosen < 1)
        return false;
    const QDateTime now = Clock::instance().now();
    setStartedAt(now);
    // Capped before multiplying, so a huge request cannot overflow: 2000 minutes become 1440,
    // which is 86400 seconds.
    setEndsAt(now.addSecs(std::min(chosen, maxLength) * 60));
    setNextAt(std::nullopt);
    schedule();
    return true;
}

void BreakTimer::finish()
{
    if (!isOnBreak())
        return;
    // The end is cleared first because reschedule() does nothing while isOnBreak() holds.
    setStartedAt(std::nullopt);
    setEndsAt(std::nullopt);
    reschedule();
    // Asked once the break is closed and the next one planned, so the callback can begin something
    // new. m_nextAt is read only after it, and a missing callback counts as false.
    const bool loopGoesOn = onFinish ? onFinish() : false;
    if (loopGoesOn)
        tell(QStringLiteral("Back to focus"));
    else if (m_nextAt)
        tell(QStringLiteral("Break done \u00B7 next at ") + breakTimeText(*m_nextAt));
    else
        tell(QStringLiteral("Break done"));
}

void BreakTimer::schedule()
{
    m_timer.cancel();
    const QDateTime now = Clock::instance().now();
    QDateTime target;
    m_aimsAtWarning = false;
    if (m_endsAt) {
        target = *m_endsAt;
    } else if (m_nextAt) {
        const QDateTime early = m_nextAt->addSecs(-warningSeconds);
        // With a break due in 300 s the wait aims at the warning, 240 s from now. When that wait
        // ends, the warning moment is no longer more than 1 s ahead, so the next call aims at the
        // due time and the warning is not repeated.
        m_aimsAtWarning = early > now.addSecs(1);
        target = m_aimsAtWarning ? early : *m_nextAt;
    } else {
        return;
    }
    m_timer.start(std::max<qint64>(0, now.msecsTo(target)), [this] { fire(); });
}

void BreakTimer::reschedule()
{
    if (!m_isRunning || isOnBreak())
        return;
    // With an interval of 0 the plan is cleared, and schedule() then only cancels the old wait.
    setNextAt(m_every >= 1 ? std::optional<QDateTime>(Clock::instance().now().addSecs(m_every * 60)) : std::nullopt);
    schedule();
}

void BreakTimer::startRunning()
{
    // A second call would connect the wake signals twice and push the planned break back.
    if (m_isRunning)
        return;
    m_isRunning = true;
    if (m_session) {
        m_observers.append(connect(m_session, &SessionEvents::woke, this, &BreakTimer::didWake));
        m_observers.append(connect(m_session, &SessionEvents::screensWoke, this, &BreakTimer::didWake));
        m_observers.append(connect(m_session, &SessionEvents::sessionBecameActive, this, &BreakTimer::didWake));
    }
    reschedule();
}

void BreakTimer::stopRunning()
{
    if (!m_isRunning)
        return;
    // A running break is dropped here without finish(), so neither onFinish nor a notice follows.
    m_isRunning = false;
    for (const auto &observer : std::as_const(m_observers))
        disconnect(observer);
    m_observers.clear();
    m_timer.cancel();
    setNextAt(std::nullopt);
    setStartedAt(std::nullopt);
    setEndsAt(std::nullopt);
}

void BreakTimer::fire()
{
    const QDateTime now = Clock::instance().now();
    if (m_endsAt) {
        // A wait that ends up to half a second early still counts as the end; with more time left
        // it is armed again.
        if (*m_endsAt <= now.addMSecs(500))
            finish();
        else
            schedule();
        return;
    }
    if (!m_nextAt)
        return;
    if (*m_nextAt > now.addSecs(1)) {
        // Only the wait armed for the warning warns; a wait for the due time that ends early
        // just waits again.
        if (m_aimsAtWarning && !busy())
            tell(QStringLiteral("Mind break in 1 min"));
        schedule();
        return;
    }
    const std::optional<double> idle = m_idle ? m_idle->secondsSinceLastInput() : std::nullopt;
    // Someone already away gets no break, and the full interval starts over. This is tested before
    // busy(), which would only postpone. An unknown idle time counts as present.
    if (idle && *idle >= awaySeconds) {
        reschedule();
        return;
    }
    if (busy()) {
        // The new due time is 300 s away, so schedule() aims at a fresh warning 240 s from now.
        setNextAt(now.addSecs(postponeSeconds));
        schedule();
        return;
    }
    start();
}

void BreakTimer::didWake()
{
    // A break whose end passed during sleep is closed here, and finish() plans the next one.
    // Between breaks the interval counts anew from the wake-up; a break with time left keeps its
    // wait.
    if (m_endsAt && *m_endsAt <= Clock::instance().now()) {
        finish();
        return;
    }
    if (!isOnBreak())
        reschedule();
}

void BreakTimer::tell(const QString &text) const
{
    if (notice)
        notice(text);
}

bool BreakTimer::busy() const
{
    return isBusy && isBusy();
}

QString breakTimeText(const QDateTime &moment)
{
    return QLocale::system().toString(moment.toLocalTime().time(), QLocale::ShortFormat);
}

QString breakStatusText(const std::optional<QDateTime> &endsAt, const std::optional<QDateTime> &nextAt)
{
    if (endsAt)
        return QStringLiteral("On a break until ") + breakTimeText(*endsAt);
    if (nextAt)
        return QStringLiteral("Next break at ") + breakTimeText(*nextAt);
    return QStringLiteral("Only when you start one");
}
