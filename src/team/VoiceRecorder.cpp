/*
 * Falls through three sources for the speech language, passing over a system language of "C"
 * because that locale names no spoken language.
 */
#include "team/VoiceRecorder.h"

#include "platform/Defaults.h"

#include <QLocale>

namespace VoiceRecorder {

QString recognitionLanguage()
{
    if (const auto stored = Defaults::suite().string(QStringLiteral("voiceLanguage")))
        return *stored;
    const QStringList preferred = QLocale::system().uiLanguages();
    if (!preferred.isEmpty() && preferred.first() != QStringLiteral("C"))
        return preferred.first();
    return QStringLiteral("en-US");
}

} // namespace VoiceRecorder
