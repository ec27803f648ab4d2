#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Speech to text from the microphone or an audio file. Results come on the main thread: the
// whole transcription so far, and whether it is final. Every failure is a sentence.
class SpeechRecognizer
{
public:
    struct Callbacks
    {
        std::function<void(const QString &text, bool final)> result;
        std::function<void(float level)> level;
        std::function<void(const QString &problem)> failed;
    };

    virtual ~SpeechRecognizer() = default;
    // Without a file: the default microphone.
    virtual void start(const std::optional<QString> &file, Callbacks callbacks) = 0;
    // A whole file as fast as it decodes (`start` with a file takes it at speaking pace).
    virtual void transcribe(const QString &file, Callbacks callbacks) { start(file, std::move(callbacks)); }
    // Ends the audio; the final result still arrives.
    virtual void stop() = 0;
};

// A recognizer for the language (an identifier such as "en-US"), or none when this computer has
// no model for it. Installed by the app (recognition needs the audio stack, which commands do
// not load); none is installed in a process that never takes dictation.
using SpeechRecognizerFactory = std::function<std::unique_ptr<SpeechRecognizer>(const QString &language)>;
void setSpeechRecognizerFactory(SpeechRecognizerFactory factory);
std::unique_ptr<SpeechRecognizer> makeSpeechRecognizer(const QString &language);
