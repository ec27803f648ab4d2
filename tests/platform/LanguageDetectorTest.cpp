/*
 * Gives detectLanguage a sentence each in German, French and English and checks the code and the
 * confidence, then a text without words.
 */
#include "platform/LanguageDetector.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageDetector, ReadsTheLanguageOfLongerTexts)
{
    struct Case
    {
        const char *text;
        const char *code;
    };
    for (const Case &c : {Case{"Das Wetter ist heute sehr schön, und wir gehen im Park spazieren.", "de"},
                          Case{"Le temps est très beau aujourd'hui et nous allons nous promener.", "fr"},
                          Case{"The weather is lovely today, so we are going for a walk in the park.", "en"}}) {
        const auto found = detectLanguage(QString::fromUtf8(c.text));
        // Stops here when there is no answer, since the next lines read through the optional.
        ASSERT_TRUE(found.has_value()) << c.text;
        EXPECT_EQ(found->code, QString::fromLatin1(c.code));
        EXPECT_GT(found->confidence, 0.4);
    }
    // Digits and punctuation belong to no language, so no value is expected, not a weak guess.
    EXPECT_FALSE(detectLanguage(QStringLiteral("12345 !!")).has_value());
}

} // namespace
