/*
 * Runs CLD2 over the text and turns its summary into a language code with a confidence from 0 to
 * 1, or into nothing when there is no usable reading.
 */
#include "platform/LanguageDetector.h"

#include <algorithm>

#include <cld2/internal/lang_script.h>
#include <cld2/public/compact_lang_det.h>

std::optional<DetectedLanguage> ombrel_detect_language(const QString &text)
{
    // CLD2 reads UTF-8, and this copy has to live until the call returns.
    const QByteArray utf8 = text.toUtf8();
    CLD2::Language top3[3];
    int percent3[3] = {0, 0, 0};
    int textBytes = 0;
    bool reliable = false;
    const CLD2::Language language =
        CLD2::DetectLanguageSummary(utf8.constData(), int(utf8.size()), true, top3, percent3, &textBytes, &reliable);
    // With no letters to read, CLD2 answers English; that is no reading.
    if (language == CLD2::UNKNOWN_LANGUAGE || language == CLD2::TG_UNKNOWN_LANGUAGE || percent3[0] <= 0
        || !std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
        return std::nullopt;
    QString code = QString::fromLatin1(CLD2::LanguageCode(language));
    if (code == QLatin1String("zh-Hant"))
        code = QStringLiteral("zh-TW");
    else if (code.startsWith(QLatin1String("zh")))
        code = QStringLiteral("zh");
    // An unreliable reading counts for half.
    const double confidence = percent3[0] / 100.0 * (reliable ? 1.0 : 0.5);
    // A share of 80 percent gives 0.8 when reliable and 0.4 when not.
    return DetectedLanguage{code, confidence};
}
