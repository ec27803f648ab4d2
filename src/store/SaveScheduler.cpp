#include "store/SaveScheduler.h"

#include <QCoreApplication>
#include <QThread>

SaveScheduler::SaveScheduler(std::function<void()> action, bool debounces, qint64 delayMs)
    : m_action(std::move(action))
    , m_debounces(debounces)
    , m_delayMs(delayMs)
{
}

void SaveScheduler::schedule()
{
    retryIn(m_delayMs);
}

void SaveScheduler::flushNow()
{
    if (!isPending())
        return;
    cancel();
    m_action();
}

void SaveScheduler::retryIn(qint64 delayMs)
{
    if (!m_debounces) {
        m_waitsForFlush = true;
        return;
    }
    // The clock's timers live on the application's thread: a store that debounces is used there.
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    m_pending.start(delayMs, [this] { m_action(); });
}
