/*
 * Pins the window's page names and the sentences, labels and choices of its settings. Most of the
 * functions under test turn plain values into text, so the checks are exact and cover the edges:
 * zero and one, missing values, halves and repeated languages. The pause menu is checked in both
 * directions, from the two settings to a menu entry and back.
 */
#include "windows/SettingsTexts.h"
#include "vocabulary/WindowPage.h"

#include <gtest/gtest.h>

namespace {

using namespace SettingsTexts;

TEST(WindowPages, RawValuesTitlesAndTheStoredPage)
{
    const struct
    {
        WindowPage page;
        const char *raw;
        const char *title;
    } cases[] = {
        {WindowPage::settings, "settings", "Settings"}, {WindowPage::customize, "customize", "Customize Notch"},
        {WindowPage::features, "features", "Features"}, {WindowPage::ai, "ai", "AI"},
        {WindowPage::archive, "archive", "Archive"},    {WindowPage::translate, "translate", "Translate"},
    };
    // Guards the indexing below. Comparing by position also fixes the order of the pages, not just
    // their names.
    ASSERT_EQ(WindowPage::allCases().size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(WindowPage::allCases()[i], cases[i].page);
        EXPECT_EQ(cases[i].page.rawValue(), cases[i].raw);
        EXPECT_EQ(cases[i].page.title(), cases[i].title);
        EXPECT_EQ(WindowPage::stored(QString::fromLatin1(cases[i].raw)), cases[i].page);
    }
    // Unknown, damaged or differently cased values show the settings page.
    for (const auto &raw : {std::optional<QString>(), std::optional<QString>("Settings"), std::optional<QString>(""),
                            std::optional<QString>("ARCHIVE"), std::optional<QString>("home")})
        EXPECT_EQ(WindowPage::stored(raw), WindowPage::settings);
}

TEST(SettingsTexts, OpenToDoLinesAndInitials)
{
    // Zero reads "No" and one takes the singular. The flag only puts "Showing" and a dot in front,
    // leaving the count as it is.
    EXPECT_EQ(openTodoLine(0, false), "No open to-dos");
    EXPECT_EQ(openTodoLine(1, false), "1 open to-do");
    EXPECT_EQ(openTodoLine(2, false), "2 open to-dos");
    EXPECT_EQ(openTodoLine(3, true), "Showing \u00B7 3 open to-dos");
    EXPECT_EQ(openTodoLine(0, true), "Showing \u00B7 No open to-dos");

    EXPECT_EQ(workspaceInitial("home"), "H");
    EXPECT_EQ(workspaceInitial(""), "");
    // A whole grapheme: an accent written as its own character stays with its letter.
    EXPECT_EQ(workspaceInitial(QString::fromUtf8("e\u0301cole")), QString::fromUtf8("E\u0301"));
    // The house sign takes two UTF-16 units, so taking just the first QChar would cut it in half.
    // It has no upper case and comes back unchanged.
    EXPECT_EQ(workspaceInitial(QString::fromUtf8("\U0001F3E0 Home")), QString::fromUtf8("\U0001F3E0"));
}

TEST(SettingsTexts, TheBannerCountsTheCatalogueAndWhatIsOn)
{
    const QString tail = " in your notch. Add one and it's there; take it away and it does nothing in the background.";
    // The total is spelled out, so adding a feature means changing it here. It is one less than
    // the number of tabs, as home belongs to no feature; the second number is the size of the set
    // passed in.
    EXPECT_EQ(featureCountLine({}), "20 features \u00B7 0" + tail);
    EXPECT_EQ(featureCountLine({Feature::note, Feature::pet, Feature::assistant}), "20 features \u00B7 3" + tail);
    QSet<Feature> all(Feature::allCases().begin(), Feature::allCases().end());
    EXPECT_EQ(featureCountLine(all), "20 features \u00B7 20" + tail);
}

TEST(SettingsTexts, BusyAppsRoundHalvesAwayFromZero)
{
    // 40.5 and 250.5 are the telling cases: rounding halves to even would give 40 and 250, not 41
    // and 251. Values above 100 are shown as they are, not capped.
    const struct
    {
        double cpu;
        const char *text;
    } cases[] = {{87.2, "Working hard \u00B7 87% CPU"}, {40.5, "Working hard \u00B7 41% CPU"},
                 {99.4, "Working hard \u00B7 99% CPU"}, {40.0, "Working hard \u00B7 40% CPU"},
                 {250.5, "Working hard \u00B7 251% CPU"}};
    for (const auto &c : cases)
        EXPECT_EQ(busyAppDetail(c.cpu), QString::fromUtf8(c.text)) << c.cpu;
}

TEST(SettingsTexts, ThePauseMenuReadsAndWritesBothSettings)
{
    EXPECT_EQ(pauseMenuValue(false, false), 0);
    EXPECT_EQ(pauseMenuValue(true, false), 1);
    EXPECT_EQ(pauseMenuValue(true, true), 2);
    // Full screen on alone still reads as the widest choice.
    EXPECT_EQ(pauseMenuValue(false, true), 2);
    // Each entry stands for one pair, so not every pair survives a round trip: false and true read
    // as 2, and writing 2 back gives true and true.
    EXPECT_EQ(pauseSettings(0), std::make_pair(false, false));
    EXPECT_EQ(pauseSettings(1), std::make_pair(true, false));
    EXPECT_EQ(pauseSettings(2), std::make_pair(true, true));
}

TEST(SettingsTexts, TheUpdatesSentence)
{
    const QString automatic = " Automatic: new versions install the next time it starts.";
    // A waiting version adds a sentence in front, and the app's name moves into it. Without one,
    // the name goes before the installed version, which is printed as given, even "?".
    EXPECT_EQ(updatesDetail(QString("2.1"), "2.0"), "Ombrel 2.1 is ready. You have 2.0." + automatic);
    EXPECT_EQ(updatesDetail(std::nullopt, "?"), "You have Ombrel ?." + automatic);
}

TEST(SettingsTexts, LanguagesStartWithThePreferredOneWithoutRepeats)
{
    const QStringList usual = voiceLanguages("en-US");
    // The fixed list holds 14 languages. en-US is one of them, so it stands first without being
    // added again; de-CH is not, so it is put in front and makes 15, with ar-SA still last.
    EXPECT_EQ(usual.size(), 14);
    EXPECT_EQ(usual.first(), "en-US");
    EXPECT_EQ(usual.count("en-US"), 1);
    EXPECT_EQ(usual.at(1), "tr-TR");

    const QStringList swiss = voiceLanguages("de-CH");
    EXPECT_EQ(swiss.size(), 15);
    EXPECT_EQ(swiss.first(), "de-CH");
    EXPECT_EQ(swiss.last(), "ar-SA");

    // The first entry decides, with its underscore turned into a hyphen. "C" is a locale that
    // names no language, so it falls back to en-US, as an empty list does.
    EXPECT_EQ(preferredLanguage({"de_CH", "de"}), "de-CH");
    EXPECT_EQ(preferredLanguage({"C"}), "en-US");
    EXPECT_EQ(preferredLanguage({}), "en-US");
}

TEST(SettingsTexts, TheTalkKeyIsNamedAsTheKeyboardNamesIt)
{
    EXPECT_EQ(talkKeyLabel(false), "Ctrl+Alt+Space");
    EXPECT_EQ(talkKeyLabel(true), "Ctrl+Alt+Super+Space");
    // The sentence must name the same keys as the label for the same flag.
    EXPECT_TRUE(talkKeyDetail(false).startsWith("Hold Ctrl+Alt+Space and speak; let go to send."));
}

TEST(SettingsTexts, PositionChoicesFollowTheSystemIsland)
{
    QStringList plain;
    for (const auto &c : placementChoices(false))
        plain << c.title;
    EXPECT_EQ(plain, QStringList({"Automatic", "Notch", "Island", "Left Edge", "Right Edge"}));
    QStringList island;
    for (const auto &c : placementChoices(true))
        island << c.title;
    // With the system island, Notch and Island give way to one entry, so there are four choices
    // and not five.
    EXPECT_EQ(island, QStringList({"Automatic", "Beside the Island", "Left Edge", "Right Edge"}));

    // The row needs all three at once: the island placement, true and then false. Each check below
    // changes just one of them and expects the row to go.
    EXPECT_TRUE(showsKeepNotchRow(NotchPlacement::island, true, false));
    EXPECT_FALSE(showsKeepNotchRow(NotchPlacement::island, true, true));
    EXPECT_FALSE(showsKeepNotchRow(NotchPlacement::island, false, false));
    EXPECT_FALSE(showsKeepNotchRow(NotchPlacement::notch, true, false));
}

} // namespace
