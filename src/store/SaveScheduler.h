#pragma once

#include "platform/Clock.h"

#include <functional>

// True on the thread of the application object (or when there is none yet).
bool onMainThread();

// A debounced save: the action runs 0.5 s after the last request, on the main thread; a flush
// runs it at once, and only when a save is pending. Destroying the scheduler drops a pending save.
// Off the main thread (a store an intent makes on the app's writer) no timer runs: the save
// waits for the flush.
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
    void cancel()
    {
        m_pending.cancel();
        m_waitsForFlush = false;
    }
    bool isPending() const { return m_pending.isPending() || m_waitsForFlush; }
    qint64 delayMs() const { return m_delayMs; }

private:
    std::function<void()> m_action;
    qint64 m_delayMs;
    ScheduledWork m_pending;
    bool m_waitsForFlush = false;
};
