#pragma once

// Dictation's recognizer from its private library beside the executable, opened when the first
// recognizer is asked for, so that the app loads pocketsphinx only once someone dictates.
namespace SpeechRecognizerLibrary {

// Installs the factory that every Dictation uses. Without the library there is no recognizer,
// as on a computer without the model.
void install();

} // namespace SpeechRecognizerLibrary
