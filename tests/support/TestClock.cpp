#include "TestClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <QTimeZone>

TestClock::TestClock(const QDateTime &start)
    : m_now(start)
{
}

Clock::TimerId TestClock::schedule(qint64 milliseconds, std::function<void()> work)
{
    const TimerId id = ++m_next;
    m_queue.emplace(id, Entry{m_now.addMSecs(std::max<qint64>(0, milliseconds)), std::move(work)});
    return id;
}

void TestClock::cancel(TimerId id)
{
    m_queue.erase(id);
}

void TestClock::advance(qint64 milliseconds)
{
    const QDateTime end = m_now.addMSecs(milliseconds);
    for (;;) {
        auto next = m_queue.end();
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (it->second.due <= end && (next == m_queue.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_queue.end())
            break;
        m_now = std::max(m_now, next->second.due);
        auto work = std::move(next->second.work);
        m_queue.erase(next);
        work();
    }
    m_now = end;
}

bool pumpUntil(TestClock &clock, const std::function<bool()> &done, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        clock.advance(250);
        if (done())
            return true;
    }
    return false;
}
