#include "store/SaveScheduler.h"

#include <QCoreApplication>
#include <QThread>

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

SaveScheduler::SaveScheduler(std::function<void()> action, qint64 delayMs)
    : m_action(std::move(action))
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
    // The clock's timers live on the main thread.
    if (!onMainThread()) {
        m_waitsForFlush = true;
        return;
    }
    m_pending.start(delayMs, [this] { m_action(); });
}
