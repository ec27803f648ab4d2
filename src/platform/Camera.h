#pragma once

#include <functional>
#include <memory>

class QImage;

// The camera the mirror shows, as one capture session. Every call but `access` is made on the
// session's own thread, which the caller owns; the callbacks come on that thread too.
class CameraSession
{
public:
    enum class Access { granted, denied };

    virtual ~CameraSession() = default;

    // Whether this user may open a camera: denied when a camera device exists and every one
    // refuses this user (EACCES), granted otherwise. Any thread.
    virtual Access access() const = 0;
    // Finds a camera and gives the session its input; false when there is none or it can't be
    // opened. Called until it succeeds once.
    virtual bool configure() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // Each picture, already mirrored; and an error of the running session.
    std::function<void(const QImage &)> onFrame;
    std::function<void()> onError;
};

// The first video input of Qt Multimedia (V4L2 through GStreamer).
std::unique_ptr<CameraSession> makeSystemCameraSession();
