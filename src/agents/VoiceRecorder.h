#pragma once

#include "platform/AudioRecorder.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class SpeechRecognizer;

// Records a voice message from the microphone into "Chat/Voice/<UUID>.m4a" of the data folder
// and turns it into text on this computer. Each chat owns one; the voice message button and
// hands-free voice drive it. Linux asks no microphone or speech permission. Main thread only.
class VoiceRecorder final : public QObject
{
    Q_OBJECT

public:
    struct Recording
    {
        // The file's name in the voice folder.
        QString file;
        QString text;
    };
    using Stopped = std::function<void(const std::optional<Recording> &)>;

    struct Transcript
    {
        std::optional<QString> text;
        // Why there is no text.
        QString failure;
    };
    using Transcribed = std::function<void(const Transcript &)>;

    explicit VoiceRecorder(const QString &dataFolder, AudioRecorderFactory recorders = makeSystemAudioRecorder,
                           QObject *parent = nullptr);
    ~VoiceRecorder() override;

    bool isRecording() const { return m_recorder != nullptr; }
    std::optional<QDateTime> startedAt() const { return m_startedAt; }
    // While any finished recording is still being turned into text.
    bool isTranscribing() const { return m_transcribing > 0; }
    std::optional<QString> problem() const { return m_problem; }
    void setProblem(const std::optional<QString> &problem);

    // Begins a recording (a moment later) unless one is running or starting.
    void start();
    // Ends the recording and transcribes it: `done` gets the file and its text, or nothing (no
    // recording, or a failure, whose sentence is then in `problem`). The file stays.
    void stop(Stopped done);
    // Ends a recording or a pending start and deletes the recording; a transcription runs on.
    void cancel();

    // "Chat/Voice" of the data folder, made when missing.
    QString voiceFolder() const;
    void setRecorderFactory(AudioRecorderFactory recorders) { m_recorders = std::move(recorders); }

    // "voiceLanguage" of the settings suite, else the first preferred system language, else "en-US".
    static QString recognitionLanguage();
    // The language's name for the person ("English"), or the identifier itself.
    static QString languageName(const QString &identifier);
    // The file's text in the recognition language; `done` comes once, on the main thread.
    static void transcribe(const QString &file, Transcribed done);

Q_SIGNALS:
    void recordingChanged();
    void transcribingChanged();
    void problemChanged();

private:
    void beginRecording();
    void reset();
    // Hands the running recorder over for stopping; the recording's state is cleared.
    AudioRecorder *letGo();
    void setTranscribing(int count);

    QString m_dataFolder;
    AudioRecorderFactory m_recorders;
    std::unique_ptr<AudioRecorder> m_recorder;
    std::optional<QString> m_file;
    std::optional<QDateTime> m_startedAt;
    std::optional<QString> m_problem;
    int m_transcribing = 0;
    bool m_starting = false;
};
