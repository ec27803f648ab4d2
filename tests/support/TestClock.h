#pragma once

#include <functional>

#include "platform/Clock.h"

#include <QTimeZone>

#include <map>

// A clock that stands still until the test moves it; due work runs in time order.
class TestClock final : public Clock
{
public:
    explicit TestClock(const QDateTime &start = QDateTime(QDate(2025, 3, 4), QTime(9, 15), Qt::UTC));

    QDateTime now() const override { return m_now; }
    TimerId schedule(qint64 milliseconds, std::function<void()> work) override;
    void cancel(TimerId id) override;

    // Moves time forward, running every piece of work that falls due on the way.
    void advance(qint64 milliseconds);
    void advanceSeconds(double seconds) { advance(static_cast<qint64>(seconds * 1000.0)); }
    // Jumps to a moment without running anything.
    void set(const QDateTime &moment) { m_now = moment; }
    int pendingCount() const { return static_cast<int>(m_queue.size()); }

private:
    struct Entry
    {
        QDateTime due;
        std::function<void()> work;
    };
    QDateTime m_now;
    TimerId m_next = 0;
    std::map<TimerId, Entry> m_queue;
};

// Installs a TestClock as the process clock for the scope.
class ScopedTestClock final
{
public:
    explicit ScopedTestClock(TestClock &clock) { Clock::setInstance(&clock); }
    ~ScopedTestClock() { Clock::setInstance(nullptr); }
};

// Runs the events and `clock` (a quarter second a turn) until `done`, or `milliseconds` have passed.
bool pumpUntil(TestClock &clock, const std::function<bool()> &done, int milliseconds = 15000);
