// The reminder card's typed-time shaping, quick chips and derived texts.

#include "planner/reminders/ReminderInput.h"
#include "store/ReminderStore.h"

#include "BerlinTime.h"
#include "TestEnvironment.h"

namespace {

// The test process runs in Europe/Berlin with the C locale.
class ReminderInputTest : public DataFolderTest
{
};

TEST_F(ReminderInputTest, TypedTimesAreShapedKeyByKey)
{
    // Each step types or pastes into the field: (old text, new text) → what the field keeps.
    struct Case { const char *old; const char *typed; const char *kept; };
    const Case cases[] = {
        {"", "1", "1"},
        {"1", "18", "18:"},
        {"18:", "18:3", "18:3"},
        {"18:3", "18:30", "18:30"},
        {"", "7", "7:"},
        {"", "2", "2"},
        {"2", "25", "2:5"},
        {"", "1830", "18:30"},
        {"", "930", "93:0"},
        {"18:", "18", "18"},         // deleting the colon keeps it deleted
        {"7:", "7", "7"},            // the same for one digit
        {"18:7", "18:75", "18:75"},  // minutes are not checked
        {"9:30", "9:305", "93:05"},
        {"", "1:2:3", "12:3"},
        {"", "12345", "12:34"},      // only four digits are kept
        {"", "tomorrow 9", "tomorrow 9"},
        {"", "27.10 15:00", "27.10 15:00"},
        {"", "in 2h", "in 2h"},
        {"1", "", ""},
        {"", "23", "23:"},
        {"", "24", "2:4"},
        {"", "00", "00:"},
        {"", "٣", "٣"},              // a numeral that is not a plain digit does not read as a number
        {"", "١٨٣٠", "١٨:٣٠"},       // but three or four numerals are still shaped
    };
    for (const Case &c : cases)
        EXPECT_EQ(normalizeTypedTime(QString::fromUtf8(c.typed), QString::fromUtf8(c.old)).toStdString(), c.kept)
            << "old '" << c.old << "' new '" << c.typed << "'";
}

TEST_F(ReminderInputTest, ShapedTextsAreStableWhenShapedAgain)
{
    // The field sets the shaped text, which reaches the shaping once more as a change.
    const char *texts[] = {"18:", "7:", "2:5", "18:30", "93:05", "12:3"};
    for (const char *text : texts) {
        const QString t = QString::fromLatin1(text);
        EXPECT_EQ(normalizeTypedTime(t, t.left(t.size() - 1)), t) << text;
    }
}

TEST_F(ReminderInputTest, QuickChipsFollowTheClock)
{
    struct Case { QDateTime now; QList<QuickTimeChip> chips; };
    const Case cases[] = {
        {berlin(2025, 3, 4, 10, 15, 30),
         {{"In 1h", berlin(2025, 3, 4, 11, 16)},
          {"Tonight", berlin(2025, 3, 4, 20, 0)},
          {"Tomorrow", berlin(2025, 3, 5, 9, 0)}}},
        // Seconds already 0: the hour is added as it is, milliseconds and all.
        {berlin(2025, 3, 4, 10, 15, 0, 400),
         {{"In 1h", berlin(2025, 3, 4, 11, 15, 0, 400)},
          {"Tonight", berlin(2025, 3, 4, 20, 0)},
          {"Tomorrow", berlin(2025, 3, 5, 9, 0)}}},
        {berlin(2025, 3, 4, 18, 59, 59),
         {{"In 1h", berlin(2025, 3, 4, 20, 0)},
          {"Tonight", berlin(2025, 3, 4, 20, 0)},
          {"Tomorrow", berlin(2025, 3, 5, 9, 0)}}},
        {berlin(2025, 3, 4, 19, 0), {{"In 1h", berlin(2025, 3, 4, 20, 0)}, {"Tomorrow", berlin(2025, 3, 5, 9, 0)}}},
        // Late at night the hour runs into the next day; tomorrow is still the next day's 9:00.
        {berlin(2025, 3, 31, 23, 40, 10),
         {{"In 1h", berlin(2025, 4, 1, 0, 41)}, {"Tomorrow", berlin(2025, 4, 1, 9, 0)}}},
        // Across the spring change of clocks (2:00 → 3:00 on 30 March) an hour is 3600 s.
        {berlin(2025, 3, 30, 1, 30), {{"In 1h", berlin(2025, 3, 30, 3, 30)},
                                      {"Tonight", berlin(2025, 3, 30, 20, 0)},
                                      {"Tomorrow", berlin(2025, 3, 31, 9, 0)}}},
    };
    for (const Case &c : cases) {
        const QList<QuickTimeChip> chips = quickTimeChips(c.now);
        ASSERT_EQ(chips.size(), c.chips.size()) << c.now.toString(Qt::ISODate).toStdString();
        for (qsizetype i = 0; i < chips.size(); ++i) {
            EXPECT_EQ(chips[i].title, c.chips[i].title);
            EXPECT_EQ(chips[i].date, c.chips[i].date)
                << chips[i].title.toStdString() << " " << chips[i].date.toString(Qt::ISODateWithMs).toStdString();
        }
    }
}

TEST_F(ReminderInputTest, TheDueTimeComesFromTheFieldOrTheNextHour)
{
    clock.set(berlin(2025, 3, 4, 14, 20));
    EXPECT_EQ(reminderParsedDue(QString(), clock.now()), berlin(2025, 3, 4, 15, 0));
    EXPECT_EQ(reminderParsedDue(QStringLiteral(" \t "), clock.now()), berlin(2025, 3, 4, 15, 0));
    EXPECT_EQ(reminderParsedDue(QStringLiteral("18:30"), clock.now()),
              ReminderStore::parse(QStringLiteral("18:30"), clock.now()));
    EXPECT_TRUE(reminderParsedDue(QStringLiteral("18:30"), clock.now()).has_value());
    EXPECT_FALSE(reminderParsedDue(QStringLiteral("whenever"), clock.now()).has_value());
    EXPECT_EQ(defaultDueHint(), QStringLiteral("15:00"));

    // Just before midnight the next hour is on the next day.
    clock.set(berlin(2025, 3, 4, 23, 40));
    EXPECT_EQ(reminderParsedDue(QString(), clock.now()), berlin(2025, 3, 5, 0, 0));
    EXPECT_EQ(defaultDueHint(), QStringLiteral("00:00"));
}

TEST_F(ReminderInputTest, TextIsThereOnlyBeyondSpacesAndTabs)
{
    EXPECT_FALSE(reminderHasText(QString()));
    EXPECT_FALSE(reminderHasText(QStringLiteral("  \t ")));
    EXPECT_TRUE(reminderHasText(QStringLiteral(" Call mum ")));
}

TEST_F(ReminderInputTest, TooltipsNameTheDay)
{
    clock.set(berlin(2025, 3, 4, 10, 0));
    EXPECT_EQ(countdownHelp(berlin(2025, 3, 7, 15, 0)), QStringLiteral("Count down the days to Fri, 7 Mar instead"));
    EXPECT_EQ(chipHelp(berlin(2025, 3, 4, 11, 0), true), QStringLiteral("Remind me Today 11:00"));
    EXPECT_EQ(chipHelp(berlin(2025, 3, 4, 11, 0), false), QStringLiteral("Type what to remember first"));
}

} // namespace

namespace {

TEST_F(ReminderInputTest, TheTimeRowShowsThreeChipsOneOrNone)
{
    // Field 112, spacing 6, chips 50, 60 and 70 wide: 112 + 56 + 66 + 76 + 6 = 316 for all three.
    const QList<double> chips{50, 60, 70};
    struct Case { double available; QList<double> widths; int shown; };
    const Case cases[] = {
        {400, chips, 3}, {316, chips, 3}, {315, chips, 1}, {174, chips, 1}, {173, chips, 0}, {0, chips, 0},
        // After 19:00 only two chips exist: 112 + 56 + 76 + 6 = 250.
        {250, {50, 70}, 2}, {249, {50, 70}, 1}, {118, {}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(quickChipsShown(c.available, 112, 6, c.widths), c.shown) << c.available;
}

} // namespace
