/*
 * Checks the functions that turn the state of timers and focus rounds into the texts, lengths and
 * presets of the timers card. They are called with plain values, including the current time, so no
 * clock, store or window is needed.
 */
#include "planner/timers/TimersCardText.h"

#include <gtest/gtest.h>

namespace {

TEST(TimersCardText, FocusControlFollowsTheLoop)
{
    struct Case
    {
        qint64 round;
        bool onBreak;
        QString text;
        QString button;
    };
    // Rounds of 0 and below read as idle. During a break the number is still that of the round
    // just worked, so the fourth break shows 4 and not 1.
    const Case cases[] = {
        {0, false, "Focus \u00B7 25 min + a break", "Start"},
        {-1, false, "Focus \u00B7 25 min + a break", "Start"},
        {2, false, "Focus \u00B7 2 of 4", "Stop"},
        {2, true, "Focus \u00B7 2 of 4 \u00B7 break", "Stop"},
        {4, true, "Focus \u00B7 4 of 4 \u00B7 break", "Stop"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(focusControlText(c.round, c.onBreak), c.text);
        EXPECT_EQ(focusButtonTitle(c.round), c.button);
    }
    EXPECT_EQ(focusButtonHelp(0), "25 minutes of work, then a 5 minute Mind Break; every fourth break 15");
    EXPECT_EQ(focusButtonHelp(3), "Stop the rounds");
}

TEST(TimersCardText, TypedLengthsReadAsTheStoreReadsThemWithinAYear)
{
    struct Case
    {
        QString text;
        std::optional<double> seconds;
    };
    // A bare number is minutes, so "2" gives 120. Two parts are minutes and seconds, three start
    // with hours: 1:05:00 is 3600 + 300 = 3900. A decimal comma needs a unit: "1,5h" is 5400 but
    // "1,5" is refused. "0" is a length of zero, not a refusal. The limit of 8760 hours, 365 days,
    // is itself allowed.
    const Case cases[] = {
        {"90s", 90}, {"1:30", 90}, {"1:05:00", 3900}, {"2", 120}, {"1,5", std::nullopt}, {"1,5h", 5400},
        {"1h30", 5400}, {"0", 0}, {"", std::nullopt}, {"8760h", 8760 * 3600.0},
        {"8761h", std::nullopt},          // longer than a year: the store would refuse it
        {"99999999999999999999", std::nullopt},
        {"1e400", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(typedLength(c.text), c.seconds) << c.text.toStdString();
}

TEST(TimersCardText, NarrowCardsOfferOnlyTheTwoShortPresets)
{
    // Field 52, presets 32 each, five gaps of 6 and the Start button.
    EXPECT_EQ(lengthPresetsFitting(242, 50), (QList<int>{5, 15, 30})); // the reminders page's card
    // The exact width needed: 52 + 3 * 32 + 5 * 6 + 50 = 228. Half a point less drops the third
    // preset.
    EXPECT_EQ(lengthPresetsFitting(228, 50), (QList<int>{5, 15, 30}));
    EXPECT_EQ(lengthPresetsFitting(227.5, 50), (QList<int>{5, 15}));
    // Too narrow even for two presets, since the field, both presets and the button alone take
    // 166; the two are offered all the same.
    EXPECT_EQ(lengthPresetsFitting(120, 50), (QList<int>{5, 15}));
    EXPECT_EQ(presetHelp(15), "Start a 15 minute timer");
}

TEST(TimersCardText, RowsShowTheirStateAndTimeLeft)
{
    const QDateTime now(QDate(2025, 3, 4), QTime(9, 15), Qt::UTC);
    // A running timer has an end time and no seconds left, a paused one the reverse; timerRowText
    // tells them apart by this.
    CountdownTimer running{QUuid::createUuid(), "Tea", 300, now.addSecs(125), std::nullopt};
    CountdownTimer paused{QUuid::createUuid(), "", 300, std::nullopt, 61.2};
    CountdownTimer over{QUuid::createUuid(), "Bread", 3600, now.addSecs(-5), std::nullopt};
    CountdownTimer long_{QUuid::createUuid(), "Roast", 7200, now.addSecs(3 * 3600 + 5), std::nullopt};

    const TimerRowText a = timerRowText(running, now);
    EXPECT_EQ(a.title, "Tea");
    EXPECT_FALSE(a.titleIsFallback);
    EXPECT_EQ(a.time, "2:05");
    EXPECT_TRUE(a.counting);
    EXPECT_EQ(a.toggleSymbol, "pause.fill");
    EXPECT_EQ(a.toggleHelp, "Pause");

    const TimerRowText b = timerRowText(paused, now);
    EXPECT_EQ(b.title, "Timer");
    EXPECT_TRUE(b.titleIsFallback);
    // Part seconds round up: 61.2 left shows as 62 seconds, so a timer doesn't read zero while
    // time remains.
    EXPECT_EQ(b.time, "1:02");
    EXPECT_FALSE(b.counting);
    EXPECT_EQ(b.toggleSymbol, "play.fill");
    EXPECT_EQ(b.toggleHelp, "Resume");

    const TimerRowText c = timerRowText(over, now);
    EXPECT_EQ(c.time, "0:00") << "ended but not yet taken away";
    EXPECT_FALSE(c.counting);
    // It has an end time, so it isn't paused and keeps the pause symbol, even though it no longer
    // counts.
    EXPECT_EQ(c.toggleSymbol, "pause.fill");

    // Hours appear once there are any. The time comes from the end alone, so it may exceed the
    // timer's duration of two hours.
    EXPECT_EQ(timerRowText(long_, now).time, "3:00:05");
}

TEST(TimersCardText, WaveSeedStaysTheSameForATimer)
{
    const QUuid id = QUuid::createUuid();
    // The second id is rebuilt from its text, so the seed must come from the id's value and not
    // from the object.
    EXPECT_EQ(timerWaveSeed(id), timerWaveSeed(QUuid(id.toString())));
    EXPECT_NE(timerWaveSeed(id), timerWaveSeed(QUuid::createUuid()));
}

} // namespace
