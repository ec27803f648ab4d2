/*
 * Supplies the current time and one-shot delayed work, either from Qt timers or from a clock
 * installed in their place. ScheduledWork asks Clock::instance() anew at each start and cancel, so
 * the clock should not be swapped while work is pending: an id means something only to the clock
 * that gave it.
 */
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QHash>
#include <QTimer>

namespace {

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }

    TimerId schedule(qint64 milliseconds, std::function<void()> work) override
    {
        const TimerId id = ++m_next;
        // Work still pending when the application goes is dropped with it; without one, the
        // clock's own end deletes what is left.
        auto *timer = new QTimer(QCoreApplication::instance());
        QObject::connect(timer, &QObject::destroyed, [this, id] { m_timers.remove(id); });
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, work = std::move(work)] {
            // Taken out before the work runs, so cancelling this id from inside it does nothing.
            // Deletion is deferred because the timer is still emitting its signal.
            if (auto *t = m_timers.take(id))
                t->deleteLater();
            work();
        });
        m_timers.insert(id, timer);
        // Negative delays become 0; anything above INT_MAX milliseconds, about 24.8 days, is cut
        // to that.
        timer->start(static_cast<int>(std::clamp<qint64>(milliseconds, 0, INT_MAX)));
        return id;
    }

    void cancel(TimerId id) override
    {
        if (auto *t = m_timers.take(id)) {
            t->stop();
            t->deleteLater();
        }
    }

    ~SystemClock() override
    {
        // Emptied first, so the destroyed handlers run by the deletions don't alter the hash being
        // walked.
        const auto left = std::exchange(m_timers, {});
        qDeleteAll(left);
    }

private:
    TimerId m_next = 0;
    QHash<TimerId, QTimer *> m_timers;
};

Clock *g_override = nullptr;

SystemClock &systemClock()
{
    static SystemClock clock;
    return clock;
}

} // namespace

Clock &Clock::instance()
{
    return g_override ? *g_override : systemClock();
}

void Clock::setInstance(Clock *clock)
{
    g_override = clock;
}

void ScheduledWork::start(qint64 milliseconds, std::function<void()> work)
{
    cancel();
    m_id = Clock::instance().schedule(milliseconds, [this, work = std::move(work)] {
        // Cleared before the work, which may call start() again and set a new id.
        m_id = 0;
        work();
    });
}

void ScheduledWork::cancel()
{
    if (m_id != 0) {
        Clock::instance().cancel(m_id);
        m_id = 0;
    }
}
