#pragma once

#include "platform/Camera.h"

#include <QImage>
#include <QSemaphore>

#include <atomic>
#include <memory>

// A camera session whose answers a test sets. Its calls come on the mirror's own thread, so the
// counts are atomic; `state` stays with the test and outlives the session the mirror owns.
struct FakeCameraState
{
    std::atomic<bool> hasCamera{true};
    std::atomic<bool> denied{false};
    std::atomic<bool> running{false};
    std::atomic<int> configures{0};
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    // When set, configuring waits for one release of it: the session is still starting.
    std::atomic<QSemaphore *> gate{nullptr};
};

class FakeCamera final : public CameraSession
{
public:
    explicit FakeCamera(std::shared_ptr<FakeCameraState> state)
        : m_state(std::move(state))
    {
    }

    Access access() const override { return m_state->denied ? Access::denied : Access::granted; }

    bool configure() override
    {
        ++m_state->configures;
        if (QSemaphore *gate = m_state->gate)
            gate->acquire();
        return m_state->hasCamera;
    }

    void start() override
    {
        ++m_state->starts;
        m_state->running = true;
        if (onFrame) {
            QImage image(8, 6, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            onFrame(image);
        }
    }

    void stop() override
    {
        ++m_state->stops;
        m_state->running = false;
    }

    bool isRunning() const override { return m_state->running; }

    void fail()
    {
        if (onError)
            onError();
    }

private:
    std::shared_ptr<FakeCameraState> m_state;
};
