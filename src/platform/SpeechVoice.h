#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// Reads a text aloud with the desktop's speech engine.
class SpeechVoice : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Stops what is being read and reads `text`, in the voice of `language` (a two-letter code)
    // when there is one.
    virtual void speak(const QString &text, const std::optional<QString> &language) = 0;
    // Stops at once; `finished` does not come for speech that was stopped.
    virtual void stop() = 0;

Q_SIGNALS:
    // The text being read is now heard.
    void started();
    // A text was read to its end.
    void finished();
    // The text can't be read (no speech engine, or it broke off); `reason` says why, in words
    // for the person. `finished` does not come after it.
    void failed(const QString &reason);
};

// Qt TextToSpeech on the speech dispatcher.
std::unique_ptr<SpeechVoice> makeSystemVoice();
