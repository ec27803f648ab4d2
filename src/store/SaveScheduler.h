#pragma once

#include "platform/Clock.h"

#include <functional>

// A debounced save: the action runs 0.5 s after the last request, by the clock's timers (on the
// application's thread); a flush runs it at once, and only when a save is pending. Destroying the
// scheduler drops a pending save. One that does not debounce (a store of a request on the app's
// writer, where no timer runs) starts no timer: the save waits for the flush.
class SaveScheduler final
{
public:
    static constexpr qint64 defaultDelayMs = 500;

    SaveScheduler(std::function<void()> action, bool debounces, qint64 delayMs = defaultDelayMs);

    void schedule();
    void flushNow();
    // A save that wrote nothing is tried again after `delayMs`.
    void retryIn(qint64 delayMs);
    // Drops the pending save (the file won over unsaved changes).
    void cancel()
    {
        m_pending.cancel();
        m_waitsForFlush = false;
    }
    bool isPending() const { return m_pending.isPending() || m_waitsForFlush; }
    qint64 delayMs() const { return m_delayMs; }

private:
    std::function<void()> m_action;
    bool m_debounces;
    qint64 m_delayMs;
    ScheduledWork m_pending;
    bool m_waitsForFlush = false;
};
