#include "store/SaveScheduler.h"

SaveScheduler::SaveScheduler(std::function<void()> action, qint64 delayMs)
    : m_action(std::move(action))
    , m_delayMs(delayMs)
{
}

void SaveScheduler::schedule()
{
    m_pending.start(m_delayMs, [this] { m_action(); });
}

void SaveScheduler::flushNow()
{
    if (!m_pending.isPending())
        return;
    m_pending.cancel();
    m_action();
}

void SaveScheduler::retryIn(qint64 delayMs)
{
    m_pending.start(delayMs, [this] { m_action(); });
}
