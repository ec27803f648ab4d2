#pragma once

#include "platform/recognition/SpeechRecognizer.h"

// The speech recognizer's private library (see platform/AppLibrary.h): pocketsphinx and its
// numeric libraries, opened once someone first dictates. A recognizer for the language, owned
// by the caller, or none without its model.
extern "C" __attribute__((visibility("default"))) SpeechRecognizer *ombrel_make_speech_recognizer(const QString &language);
