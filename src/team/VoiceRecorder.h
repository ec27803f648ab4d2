#pragma once

#include <QString>

// The voice message recorder of the team window; what the chats need of it now is the speech
// language.
namespace VoiceRecorder {
// "voiceLanguage" of the settings suite, else the first preferred system language, else "en-US".
QString recognitionLanguage();
} // namespace VoiceRecorder
