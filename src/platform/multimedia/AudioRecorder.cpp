/*
 * Records the default microphone to an AAC file in an MPEG-4 container. Stopping is asynchronous:
 * stop() stores the caller's callback and the recorder's change to the stopped state runs it. The
 * same state change without a waiting callback, while m_recording is still set, means that the
 * recording broke off, and is reported through onFailed.
 */
#include "platform/MediaEngines.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QPointer>
#include <QUrl>

namespace {

class MediaAudioRecorder final : public QObject, public RecorderEngine
{
public:
    MediaAudioRecorder()
    {
        QMediaFormat format(QMediaFormat::MPEG4);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        m_recorder.setMediaFormat(format);
        m_recorder.setAudioSampleRate(24000);
        m_recorder.setAudioChannelCount(1);
        m_recorder.setQuality(QMediaRecorder::HighQuality);
        m_recorder.setEncodingMode(QMediaRecorder::ConstantQualityEncoding);
        m_session.setRecorder(&m_recorder);
        connect(&m_recorder, &QMediaRecorder::recorderStateChanged, this, [this](QMediaRecorder::RecorderState state) {
            if (state != QMediaRecorder::StoppedState)
                return;
            if (m_done) {
                // Moved out and cleared before the call, so the callback may start or stop a
                // recording without finding itself still stored.
                auto done = std::move(m_done);
                m_done = nullptr;
                done();
            } else if (m_recording) {
                m_recording = false;
                if (onFailed)
                    onFailed();
            }
        });
        connect(&m_recorder, &QMediaRecorder::errorOccurred, this, [this](QMediaRecorder::Error, const QString &) {
            // An error while the recorder still runs is left to the state change that follows when
            // it stops. Whichever handler comes first clears m_recording, so onFailed runs once
            // per recording.
            if (m_recording && !m_done && m_recorder.recorderState() == QMediaRecorder::StoppedState) {
                m_recording = false;
                if (onFailed)
                    onFailed();
            }
        });
    }

    bool record(const QString &file) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return false;
        m_input = std::make_unique<QAudioInput>(device);
        m_session.setAudioInput(m_input.get());
        m_recorder.setOutputLocation(QUrl::fromLocalFile(file));
        m_recorder.record();
        if (m_recorder.error() != QMediaRecorder::NoError)
            return false;
        // Set only after the error check, so a failure to start is told by the return value and
        // not by onFailed as well.
        m_recording = true;
        return true;
    }

    void stop(std::function<void()> done) override
    {
        // A recorder already stopped sends no further state change, so done has to be called here.
        if (!m_recording || m_recorder.recorderState() == QMediaRecorder::StoppedState) {
            m_recording = false;
            if (done)
                done();
            return;
        }
        // Cleared before stopping: with an empty done, the stopped state would otherwise be taken
        // for a failure.
        m_recording = false;
        m_done = std::move(done);
        m_recorder.stop();
    }

private:
    QMediaCaptureSession m_session;
    QMediaRecorder m_recorder;
    std::unique_ptr<QAudioInput> m_input;
    std::function<void()> m_done;
    bool m_recording = false;
};

} // namespace

RecorderEngine *ombrel_make_audio_recorder()
{
    return new MediaAudioRecorder;
}
