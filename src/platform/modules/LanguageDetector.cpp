#include "platform/LanguageDetector.h"

#include "platform/AppLibrary.h"

// CLD2 and its tables stay unloaded until the translator or hands-free first reads a language.
std::optional<DetectedLanguage> detectLanguage(const QString &text)
{
    static const auto detect = AppLibrary::entryOf<std::optional<DetectedLanguage> (*)(const QString &)>(
        AppLibrary::languageFileName, AppLibrary::languageSymbol);
    return detect ? detect(text) : std::nullopt;
}
