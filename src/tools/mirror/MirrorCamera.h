#pragma once

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>

class CameraSession;

// The live picture of the camera for one mirror view. Every model shares one capture session,
// which runs while at least one model holds it; the session is configured, started and stopped,
// and its users counted, on one serial thread of its own, so starts and stops from several views
// apply in the order they were asked. The model itself lives on the main thread; results come
// back there.
class MirrorCamera final : public QObject
{
    Q_OBJECT

public:
    enum class State { off, starting, on, denied, unavailable };

    explicit MirrorCamera(QObject *parent = nullptr);
    // Gives a held session back.
    ~MirrorCamera() override;

    State state() const { return m_state; }
    bool wanted() const { return m_wanted; }
    bool holds() const { return m_holds; }

    void start();
    void stop();

    // The shared session's newest picture, mirrored; null before the first.
    static QImage latestFrame();
    // The object that announces each new picture of the shared session (main thread).
    static QObject *frameSource();

    // The session used from now on (the system camera until then), with no users and not
    // configured; a held session of the earlier one is stopped first. For tests.
    static void replaceSession(std::unique_ptr<CameraSession> session);
    // How many models hold the session, as the session's thread counts them.
    static int users();

signals:
    void stateChanged(MirrorCamera::State state);

private:
    void setState(State state);
    void accessAnswered(bool granted);
    void begin();
    void finish(bool ok);
    void releaseHold();

    State m_state = State::off;
    bool m_wanted = false;
    bool m_holds = false;
};
