/*
 * Gives up the smart pointer so that a plain one crosses the C interface.
 */
#include "platform/recognition/SpeechRecognizerEntry.h"

#include "platform/recognition/PocketSphinxRecognizer.h"

SpeechRecognizer *ombrel_make_speech_recognizer(const QString &language)
{
    return PocketSphinx::make(language).release();
}
