#pragma once

#include "store/SaveWriter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A disk that does not answer: the writer's writes wait until it is let go, then go on as
// usual. It counts the to-do writes it was given.
class StuckDisk final
{
public:
    ~StuckDisk()
    {
        letGo();
        // A write let go here still counts itself: it must be done with this object first.
        {
            std::unique_lock guard(m_mutex);
            m_changed.wait(guard, [this] { return m_inside == 0; });
        }
        if (m_timeout.joinable())
            m_timeout.join();
    }

    SaveWriter::Write write()
    {
        return [this](const SaveJob &job, const std::optional<QByteArray> &own) {
            {
                std::unique_lock guard(m_mutex);
                ++m_waiting;
                ++m_inside;
                m_changed.notify_all();
                m_changed.wait(guard, [this] { return m_open; });
                if (job.path.endsWith(QLatin1String("todos.json")))
                    ++todoWrites;
                --m_inside;
                m_changed.notify_all();
            }
            return writeSaveJob(job, own, true);
        };
    }
    // True once a write is held up.
    bool holding()
    {
        std::lock_guard guard(m_mutex);
        return m_waiting > 0;
    }
    // Not let go yet.
    bool stuck()
    {
        std::lock_guard guard(m_mutex);
        return !m_open;
    }
    void letGo()
    {
        std::lock_guard guard(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Lets go by itself after `timeout`, so that a test whose thread waits for the disk ends
    // (and fails) rather than hangs.
    void letGoAfter(std::chrono::milliseconds timeout)
    {
        m_timeout = std::thread([this, timeout] {
            std::unique_lock guard(m_mutex);
            m_changed.wait_for(guard, timeout, [this] { return m_open; });
            m_open = true;
            m_changed.notify_all();
        });
    }
    std::atomic<int> todoWrites{0};

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    int m_inside = 0;
    bool m_open = false;
    std::thread m_timeout;
};
