/*
 * Runs a camera and hands its frames, mirrored, to onFrame. configure() must succeed before
 * start() has an effect: it picks the device and joins camera, capture session and sink, after
 * which frames and errors arrive through the sink's and the camera's signals. access() is
 * independent of this and looks only at the permissions of the device nodes.
 */
#include "platform/Camera.h"
#include "platform/MediaEngines.h"

#include <QCamera>
#include <QDir>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <cerrno>
#include <unistd.h>

namespace {

class SystemCameraSession final : public CameraSession
{
public:
    ~SystemCameraSession() override
    {
        if (m_camera)
            m_camera->stop();
    }

    Access access() const override
    {
        // Video devices are group-owned; a user outside that group can open none of them.
        const QStringList nodes = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System);
        // No node means no camera, not a refused one; configure() then fails for want of a device.
        if (nodes.isEmpty())
            return Access::granted;
        for (const QString &node : nodes) {
            const QByteArray path = QByteArrayLiteral("/dev/") + node.toLocal8Bit();
            // One usable node is enough: with video0 refused and video1 open, the answer is
            // granted. Errors other than EACCES don't count as a refusal either. errno is read
            // only after access() has failed, when it is meaningful.
            if (::access(path.constData(), R_OK | W_OK) == 0 || errno != EACCES)
                return Access::granted;
        }
        return Access::denied;
    }

    bool configure() override
    {
        const QCameraDevice device = pickDevice();
        if (device.isNull())
            return false;
        auto camera = std::make_unique<QCamera>(device);
        if (camera->error() != QCamera::NoError)
            return false;
        m_sink = std::make_unique<QVideoSink>();
        m_session = std::make_unique<QMediaCaptureSession>();
        m_session->setCamera(camera.get());
        m_session->setVideoSink(m_sink.get());
        // The handlers capture this without a context object, which holds because this object owns
        // both senders. The callbacks are tested at each signal, so they may be set after
        // configure().
        QObject::connect(camera.get(), &QCamera::errorOccurred, [this](QCamera::Error error) {
            if (error != QCamera::NoError && onError)
                onError();
        });
        QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, [this](const QVideoFrame &frame) {
            if (!onFrame || !frame.isValid())
                return;
            const QImage image = frame.toImage();
            // Flipped left to right only, so the picture moves as a mirror would.
            if (!image.isNull())
                onFrame(image.mirrored(true, false));
        });
        // Stored last: until a camera is wired up, start() and stop() do nothing and isRunning()
        // is false.
        m_camera = std::move(camera);
        return true;
    }

    void start() override
    {
        if (m_camera)
            m_camera->start();
    }

    void stop() override
    {
        if (m_camera)
            m_camera->stop();
    }

    bool isRunning() const override { return m_camera && m_camera->isActive(); }

private:
    static QCameraDevice pickDevice()
    {
        // The first listed camera wins, even where the system's default is another.
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        if (!inputs.isEmpty())
            return inputs.first();
        return QMediaDevices::defaultVideoInput();
    }

    // The session goes before the camera and the sink it points at.
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaCaptureSession> m_session;
};

} // namespace

CameraSession *ombrel_make_camera_session()
{
    return new SystemCameraSession;
}
