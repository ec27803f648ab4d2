#pragma once

#include <QDateTime>

#include <cstdint>
#include <functional>

// The one seam for "now" and for delayed work on the main thread. Tests install a test clock
// that moves time by hand; everything else uses the system clock.
class Clock
{
public:
    using TimerId = std::uint64_t;

    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;

    // Runs `work` once on the main thread after `milliseconds`. Never returns 0.
    virtual TimerId schedule(qint64 milliseconds, std::function<void()> work) = 0;
    // Cancelling an unknown or already fired timer does nothing.
    virtual void cancel(TimerId id) = 0;

    static Clock &instance();
    // Replaces the process-wide clock (null restores the system clock). The caller keeps ownership.
    static void setInstance(Clock *clock);
};

// A single pending piece of delayed work that cancels itself when destroyed or replaced.
class ScheduledWork final
{
public:
    ScheduledWork() = default;
    ~ScheduledWork() { cancel(); }
    ScheduledWork(const ScheduledWork &) = delete;
    ScheduledWork &operator=(const ScheduledWork &) = delete;

    void start(qint64 milliseconds, std::function<void()> work);
    void cancel();
    bool isPending() const { return m_id != 0; }

private:
    Clock::TimerId m_id = 0;
};
