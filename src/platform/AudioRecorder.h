#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Records the default microphone into a file: MPEG-4 AAC, 24 kHz, one channel, high quality.
class AudioRecorder : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts recording into `file`; false when there is no microphone or it refused to start.
    virtual bool record(const QString &file) = 0;
    // Ends the recording; `done` comes on the main thread once the file is complete.
    virtual void stop(std::function<void()> done) = 0;

Q_SIGNALS:
    // A recording that had started broke off (the device went away, the encoder failed).
    void failed();
};

using AudioRecorderFactory = std::function<std::unique_ptr<AudioRecorder>()>;

// Qt Multimedia through GStreamer.
std::unique_ptr<AudioRecorder> makeSystemAudioRecorder();
