#pragma once

#include "platform/Clock.h"

#include <functional>

// A debounced save: the action runs 0.5 s after the last request, on the main thread; a flush
// runs it at once, and only when a save is pending. Destroying the scheduler drops a pending save.
class SaveScheduler final
{
public:
    static constexpr qint64 defaultDelayMs = 500;

    explicit SaveScheduler(std::function<void()> action, qint64 delayMs = defaultDelayMs);

    void schedule();
    void flushNow();
    // A save that wrote nothing is tried again after `delayMs`.
    void retryIn(qint64 delayMs);
    // Drops the pending save (the file won over unsaved changes).
    void cancel() { m_pending.cancel(); }
    bool isPending() const { return m_pending.isPending(); }
    qint64 delayMs() const { return m_delayMs; }

private:
    std::function<void()> m_action;
    qint64 m_delayMs;
    ScheduledWork m_pending;
};
