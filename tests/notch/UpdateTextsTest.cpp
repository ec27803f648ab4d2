/*
 * Fixes the wording shown for a waiting update: tooltips, title, release notes and a date that
 * follows the locale.
 */
#include "notch/UpdateTexts.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

TEST(UpdateTextsTest, TextsOfAWaitingVersion)
{
    EXPECT_EQ(UpdateTexts::pillToolTip(QStringLiteral("1.3.0")), "Install Ombrel 1.3.0");
    // Without a version the text keeps its trailing space; no placeholder is put in.
    EXPECT_EQ(UpdateTexts::pillToolTip(std::nullopt), "Install Ombrel ");
    EXPECT_EQ(UpdateTexts::infoToolTip(QStringLiteral("1.3.0")), "What's new in Ombrel 1.3.0");
    EXPECT_EQ(UpdateTexts::title(QStringLiteral("1.3.0")), "Ombrel 1.3.0");
    EXPECT_EQ(UpdateTexts::noteLines({}), QStringList{"Fixes and improvements."});
    EXPECT_EQ(UpdateTexts::noteLines({"A", "B"}), (QStringList{"A", "B"}));

    struct Case
    {
        const char *locale;
        const char *text;
    };
    // One date in four locales shows that order, punctuation and month name all come from the
    // locale passed in.
    const Case cases[] = {
        {"en_US", "Mar 4, 2025"},
        {"en_GB", "4 Mar 2025"},
        {"de_DE", "4. M\u00E4rz 2025"},
        {"fr_FR", "4 mars 2025"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UpdateTexts::abbreviatedDate(QDate(2025, 3, 4), QLocale(QString::fromLatin1(c.locale))),
                  QString::fromUtf8(c.text))
            << c.locale;
    }
    // An invalid date gives an empty string.
    EXPECT_TRUE(UpdateTexts::abbreviatedDate(QDate(), QLocale(QLocale::English)).isEmpty());
}

} // namespace
