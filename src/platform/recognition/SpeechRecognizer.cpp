/*
 * Keeps one factory for the whole process, built empty on first use, and makes no recognizer until
 * one is set.
 */
#include "platform/recognition/SpeechRecognizer.h"

namespace {

SpeechRecognizerFactory &factory()
{
    static SpeechRecognizerFactory f;
    return f;
}

} // namespace

void setSpeechRecognizerFactory(SpeechRecognizerFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<SpeechRecognizer> makeSpeechRecognizer(const QString &language)
{
    if (!factory())
        return nullptr;
    return factory()(language);
}
