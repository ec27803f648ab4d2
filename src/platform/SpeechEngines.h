#pragma once

#include <QString>

#include <functional>
#include <optional>

// The boundary of the Qt TextToSpeech library the app opens when something is first read aloud (see
// platform/AppLibrary.h). It holds no QObject of ours, so the library takes none of our symbols;
// the app wraps these in SpeechVoice and SpeechQueue, whose promises they keep. Callbacks come on
// the main thread.

class VoiceEngine
{
public:
    virtual ~VoiceEngine() = default;
    virtual void speak(const QString &text, const std::optional<QString> &language) = 0;
    virtual void stop() = 0;
    std::function<void()> onStarted;
    std::function<void()> onFinished;
    std::function<void(const QString &reason)> onFailed;
};

class QueueEngine
{
public:
    virtual ~QueueEngine() = default;
    virtual int say(const QString &text, const std::optional<QString> &language) = 0;
    virtual void stopNow() = 0;
    std::function<void(int utterance)> onFinished;
};

// The library's entries (see platform/AppLibrary.h): each object is the caller's to delete.
extern "C" __attribute__((visibility("default"))) VoiceEngine *ombrel_make_speech_voice();
extern "C" __attribute__((visibility("default"))) QueueEngine *ombrel_make_speech_queue();
