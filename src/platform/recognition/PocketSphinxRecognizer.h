#pragma once

#include "platform/recognition/SpeechRecognizer.h"

#include <QString>

// pocketsphinx with its US English model; audio from the default microphone (Qt Multimedia)
// or decoded from a file, as 16 kHz mono 16-bit samples.
namespace PocketSphinx {

// The model folder, or empty when the model is not installed.
QString modelFolder();
// True for the English identifiers ("en", "en-US", "en_GB", …): the one model there is.
bool hasModelFor(const QString &language);
// A recognizer for the language, or none without its model.
std::unique_ptr<SpeechRecognizer> make(const QString &language);
// Installs the factory that every Dictation uses.
void install();

} // namespace PocketSphinx
