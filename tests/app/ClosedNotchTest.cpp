/*
 * Checks what the closed notch shows and how much room it takes: which mark is chosen, its text
 * and name, the widths beside a notch or on an island, the edge strip and the glow tints. Many
 * cases call the free functions on hand-built marks and ClosedItems, with the time passed in and,
 * where the layout needs text widths, a measuring function too, so the expected numbers can be
 * worked out on paper. The cases on AppModel go the whole way instead: a timer is started or a
 * session file is read, and the closed notch is then asked what it shows. Time comes from the
 * fixture's clock and moves only when a test advances it.
 */
#include "AppModelFixture.h"
#include "SessionFixtures.h"

#include "assistant/AgentMonitor.h"
#include "assistant/CodexWatcher.h"

#include "app/ClosedNotch.h"
#include "store/TimerStore.h"

#include <QGuiApplication>

namespace {

// A running timer is one with endsAt set and remaining left empty. Each call draws a new id, so
// two timers built from the same title and end still differ.
CountdownTimer running(const char *title, const QDateTime &end)
{
    CountdownTimer t;
    t.id = QUuid::createUuid();
    t.title = QString::fromUtf8(title);
    t.duration = 600;
    t.endsAt = end;
    return t;
}

// A paused timer has no endsAt. With remaining empty as well, the duration of 600 s is what is
// left to show, which is where the 10m in the text cases comes from.
CountdownTimer paused(const char *title, std::optional<double> remaining)
{
    CountdownTimer t;
    t.id = QUuid::createUuid();
    t.title = QString::fromUtf8(title);
    t.duration = 600;
    t.remaining = remaining;
    return t;
}

// Eight points per character, to check the arithmetic apart from the font.
double fixedWidth(const QString &text, double)
{
    // The second argument is ignored, so the size asked for never changes an expected width: "5m"
    // is 16 and forty characters are 320.
    return 8.0 * text.size();
}

class ClosedNotchTest : public AppModelTest
{
};

TEST_F(ClosedNotchTest, TheRunningTimerThatEndsFirstIsTheMark)
{
    const QDateTime now = clock.now();
    const CountdownTimer a = running("A", now.addSecs(300));
    const CountdownTimer b = running("B", now.addSecs(120));
    const CountdownTimer tie = running("Tie", now.addSecs(120));
    // b and tie both end in 120 s, so the order of the list decides: b wins here and tie wins once
    // it stands first. A later timer must end strictly earlier to take the mark.
    EXPECT_EQ(runningTimerMark({a, b, tie}), ClosedMark::forTimer(b));
    EXPECT_EQ(runningTimerMark({tie, b}), ClosedMark::forTimer(tie));
    // A paused timer is no candidate even when it is the only one, and an empty list gives no mark
    // rather than a default one.
    EXPECT_FALSE(runningTimerMark({paused("P", 30)}).has_value());
    EXPECT_FALSE(runningTimerMark({}).has_value());
}

TEST_F(ClosedNotchTest, MarksAreEqualOnlyByCaseAndValue)
{
    const CountdownTimer t = running("Tea", clock.now().addSecs(60));
    // The copy keeps the id, title and end and differs in remaining alone. Marks must still be
    // unequal, so comparing timers by id would not be enough.
    CountdownTimer other = t;
    other.remaining = 5;
    EXPECT_EQ(ClosedMark::forTimer(t), ClosedMark::forTimer(t));
    EXPECT_NE(ClosedMark::forTimer(t), ClosedMark::forTimer(other));
    EXPECT_EQ(ClosedMark::forAwake(std::nullopt), ClosedMark::forAwake(std::nullopt));
    EXPECT_NE(ClosedMark::forAwake(std::nullopt), ClosedMark::forAwake(clock.now()));
    EXPECT_NE(ClosedMark::forMedia("Song"), ClosedMark::forMedia("song"));
    // An empty media title and an open-ended awake mark both carry next to nothing, yet the case
    // of the mark keeps them apart.
    EXPECT_NE(ClosedMark::forMedia(""), ClosedMark::forAwake(std::nullopt));
}

TEST_F(ClosedNotchTest, MarkTextsCountWholeMinutes)
{
    const QDateTime now = clock.now();
    struct Case
    {
        const char *name;
        ClosedMark mark;
        std::optional<QString> text;
    };
    // Seconds are rounded up to minutes: 61 s gives 2m, 300 s exactly 5m, a paused 90 s gives 2m.
    // The lower bounds differ by case: a timer past its end shows 0m, while an awake time that has
    // passed stays at 1m. Media and open-ended awake have no text at all, which is not the same as
    // an empty text.
    const QList<Case> cases = {
        {"timer 61 s", ClosedMark::forTimer(running("T", now.addSecs(61))), QStringLiteral("2m")},
        {"timer exactly 5 min", ClosedMark::forTimer(running("T", now.addSecs(300))), QStringLiteral("5m")},
        {"timer up but listed", ClosedMark::forTimer(running("T", now.addSecs(-30))), QStringLiteral("0m")},
        {"paused with remaining", ClosedMark::forTimer(paused("P", 90)), QStringLiteral("2m")},
        {"paused without remaining", ClosedMark::forTimer(paused("P", std::nullopt)), QStringLiteral("10m")},
        {"media", ClosedMark::forMedia("Song"), std::nullopt},
        {"awake 20 s", ClosedMark::forAwake(now.addSecs(20)), QStringLiteral("1m")},
        {"awake past", ClosedMark::forAwake(now.addSecs(-20)), QStringLiteral("1m")},
        {"awake open-ended", ClosedMark::forAwake(std::nullopt), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(closedMarkText(c.mark, now), c.text) << c.name;
    // minutesText has the awake mark's lower bound, so an hour in the past still reads 1m.
    EXPECT_EQ(minutesText(now.addSecs(61), now), "2m");
    EXPECT_EQ(minutesText(now.addSecs(-3600), now), "1m");
}

TEST_F(ClosedNotchTest, MinuteAnchorIsTheLastChangeOfTheMinuteCount)
{
    const QDateTime now = clock.now();
    const CountdownTimer t = running("T", now.addSecs(4 * 60 + 20)); // shows 5m until 4:00 left
    // With 260 s left the text is 5m, and it became 5m when 300 s were left, 40 s ago. The anchor
    // therefore lies 40 s before now, from where whole-minute steps meet each later change of the
    // text.
    EXPECT_EQ(minuteAnchor(ClosedMark::forTimer(t), now), now.addSecs(-40));
    // A paused timer and a media mark have no count that changes with time, so the anchor is
    // simply now.
    EXPECT_EQ(minuteAnchor(ClosedMark::forTimer(paused("P", 90)), now), now);
    EXPECT_EQ(minuteAnchor(ClosedMark::forMedia("x"), now), now);
}

TEST_F(ClosedNotchTest, IslandNamesShowOnlyWithoutANotchAndWithNamesOn)
{
    // The empty title makes the mark fall back to "Timer". The same mark then gives no name once
    // the second argument is true or the third is false, so either condition alone is enough to
    // hide it.
    const ClosedMark untitled = ClosedMark::forTimer(paused("", 60));
    EXPECT_EQ(closedMarkName(untitled, false, true), QStringLiteral("Timer"));
    EXPECT_EQ(closedMarkName(ClosedMark::forTimer(paused("Tea", 60)), false, true), QStringLiteral("Tea"));
    EXPECT_FALSE(closedMarkName(untitled, true, true).has_value());
    EXPECT_FALSE(closedMarkName(untitled, false, false).has_value());
    EXPECT_EQ(closedMarkName(ClosedMark::forAwake(std::nullopt), false, true), QStringLiteral("Keeping awake"));
    EXPECT_EQ(closedMarkName(ClosedMark::forMedia("Song"), false, true, QStringLiteral("Band")),
              QStringLiteral("Song \u2014 Band"));
    // A null artist leaves the title alone, with no dash trailing after it.
    EXPECT_EQ(closedMarkName(ClosedMark::forMedia("Song"), false, true, QString()), QStringLiteral("Song"));
}

TEST_F(ClosedNotchTest, SideWidthsBesideTheNotch)
{
    ClosedItems nothing;
    EXPECT_EQ(closedSides(nothing, false), 0);

    ClosedItems agentAndTimer;
    agentAndTimer.mark = ClosedMark::forTimer(paused("T", 720));
    agentAndTimer.markText = QStringLiteral("12m");
    agentAndTimer.agentsActive = true;
    agentAndTimer.agentIcons = 1;
    // The result is the width of one side, and the wider side sets it for both. The right side is
    // the text, three characters at 7.5 points.
    EXPECT_DOUBLE_EQ(closedSides(agentAndTimer, false), 54); // left 34 beats right 22.5, plus 20
    EXPECT_DOUBLE_EQ(closedSides(agentAndTimer, true), 46);

    ClosedItems idleAgents = agentAndTimer;
    idleAgents.agentsActive = false; // icons show only while agents are active
    // With the icons gone the text alone counts: six characters at 7.5 are 45, plus 20 makes 65.
    // The agentIcons count is still 1 here, so the count without agentsActive must add nothing.
    idleAgents.markText = QStringLiteral("12345m");
    EXPECT_DOUBLE_EQ(closedSides(idleAgents, false), 6 * 7.5 + 20);

    ClosedItems media;
    media.mark = ClosedMark::forMedia("Song");
    media.petInNotch = true;
    media.animals = 2;
    // With the pet in the notch the left side is 78 and beats the wave's 22, so the result is 98.
    // Without the pet the left side is empty and the result drops to 42, although animals is still
    // 2.
    EXPECT_DOUBLE_EQ(closedSides(media, false), 14 + 6 + 58 + 20);
    media.petInNotch = false;
    EXPECT_DOUBLE_EQ(closedSides(media, false), 22 + 20); // the wave alone on the right
}

TEST_F(ClosedNotchTest, IslandLayoutNeverBelow84AndNamesCappedAt120)
{
    ClosedItems shortLabel;
    shortLabel.mark = ClosedMark::forTimer(paused("T", 60));
    shortLabel.markText = QStringLiteral("1m");
    const IslandLayout small = closedIslandLayout(shortLabel, fixedWidth);
    // The parts come to 24 + 14 + 16 and one gap of 9, which is 63, so the total is raised to 84.
    // The part widths themselves stay as measured.
    EXPECT_EQ(small, (IslandLayout{14, 0, 16, 84}));

    ClosedItems named = shortLabel;
    // Forty characters measure 320 and are cut to 120. The name also brings a second gap of 9,
    // giving a total of 192.
    named.markName = QString(40, QLatin1Char('x'));
    const IslandLayout wide = closedIslandLayout(named, fixedWidth);
    EXPECT_DOUBLE_EQ(wide.name, 120);
    EXPECT_DOUBLE_EQ(wide.total, 24 + 14 + 120 + 16 + 2 * 9);

    EXPECT_DOUBLE_EQ(closedIslandLayout(ClosedItems{}, fixedWidth).total, 84);
}

TEST_F(ClosedNotchTest, IslandCapsuleAndShapes)
{
    ClosedItems timer;
    timer.mark = ClosedMark::forTimer(paused("T", 300));
    timer.markText = QStringLiteral("5m");
    EXPECT_DOUBLE_EQ(islandExtrasWidth(ClosedItems{}, 32, false, fixedWidth), 32);
    EXPECT_DOUBLE_EQ(islandExtrasWidth(ClosedItems{}, 32, true, fixedWidth), 27);
    EXPECT_DOUBLE_EQ(islandExtrasWidth(timer, 32, false, fixedWidth), 24 + 14 + 16 + 6);

    const ClosedNotchFacts notch{185, 32, false, true, false};
    EXPECT_EQ(closedShape(ClosedItems{}, notch, fixedWidth), (ClosedShape{185, 32, 0, 12}));
    // The text "5m" takes 15 at 7.5 a character, plus 20, so each side adds 35 and the shape is
    // 255 wide. fixedWidth has no part in this number; on the island below it does.
    EXPECT_EQ(closedShape(timer, notch, fixedWidth), (ClosedShape{185 + 2 * (15 + 20), 32, 6, 12}));
    const ClosedNotchFacts island{200, 32, true, false, false};
    EXPECT_EQ(closedShape(ClosedItems{}, island, fixedWidth), (ClosedShape{200, 32, 6, 100}));
    // The items replace the island's resting width instead of adding to it: 200 with nothing to
    // show becomes 84 with a short timer.
    EXPECT_EQ(closedShape(timer, island, fixedWidth), (ClosedShape{84, 32, 6, 100}));
    const ClosedNotchFacts system{185, 32, true, true, true};
    // The last fact set to true makes the height 0 and keeps the width at 185, even though there
    // is a timer to show.
    EXPECT_EQ(closedShape(timer, system, fixedWidth), (ClosedShape{185, 0, 0, 100}));
}

TEST_F(ClosedNotchTest, LabelWidthsAreWholePointsWithEvenDigits)
{
    const int one = closedLabelWidth("11m", 12);
    const int eight = closedLabelWidth("88m", 12);
    EXPECT_GT(one, 0);
    EXPECT_EQ(one, eight); // digits take one width, so a countdown does not jitter
    // Widths are whole points, so half a point more in size may round to the same width. Hence at
    // least as wide, not wider.
    EXPECT_GE(closedLabelWidth("Keeping awake", 12.5), closedLabelWidth("Keeping awake", 12));
}

TEST_F(ClosedNotchTest, TheModelShowsTheTimerMarkWithItsText)
{
    AppModel &m = makeModel();
    EXPECT_FALSE(m.closedNotch().closedMark().has_value());
    EXPECT_FALSE(m.closedNotch().showsClosedActivity());
    m.roots().timers().start("Tea", 90);
    const auto mark = m.closedNotch().closedMark();
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(mark->timer.title, "Tea");
    EXPECT_EQ(m.closedNotch().closedMarkText(*mark), QStringLiteral("2m"));
    EXPECT_TRUE(m.closedNotch().showsClosedActivity());
    // 90 s less 31 s leaves 59 s, which rounds up to 1m. The model keeps no stale text: it is
    // worked out from the clock at the time of the call.
    clock.advance(31000);
    EXPECT_EQ(m.closedNotch().closedMarkText(*m.closedNotch().closedMark()), QStringLiteral("1m"));
}

TEST_F(ClosedNotchTest, TheEdgeStripGrowsByItsItems)
{
    struct Case
    {
        bool mark;
        bool text;
        int agents;
        bool pet;
        bool assistant;
        bool extras;
        double height;
    };
    // Each item takes 17 with 7 between neighbours, on top of 24. The mark, its text and every
    // agent icon count as items, so one agent gives 24 + 17 = 41. The pet's 33 is added after
    // that, and the result is never below 58.
    const Case cases[] = {
        {false, false, 0, false, false, false, 58},  // nothing to show
        {false, false, 0, true, false, false, 58},   // the pet alone is no extra
        {false, false, 1, false, false, true, 58},   // 41 raised to 58
        {true, true, 2, false, false, true, 113},    // n = 4: 24 + 68 + 21
        {true, true, 2, true, false, true, 146},     // and the pet's 33
        {false, false, 0, false, true, true, 58},    // the assistant at work
    };
    for (const Case &c : cases) {
        ClosedItems items;
        if (c.mark)
            items.mark = ClosedMark::forTimer(running("Tea", clock.now().addSecs(300)));
        if (c.text)
            items.markText = QStringLiteral("5m");
        items.agentsActive = c.agents > 0;
        items.agentIcons = c.agents;
        items.petInNotch = c.pet;
        items.animals = 1;
        items.assistantBusy = c.assistant;
        EXPECT_EQ(hasClosedExtras(items), c.extras) << c.height;
        // The strip grows in height only; its width is 36 in every case.
        EXPECT_EQ(closedExtrasSize(items), QSizeF(36, c.height));
    }
}

TEST_F(ClosedNotchTest, GlowTintsPutARunningTimerFirstWithoutRepeats)
{
    AppModel &m = makeModel();
    using T = NotchGlowTint;
    EXPECT_TRUE(m.closedNotch().glowTints().isEmpty());
    const QString path = sessionfixtures::rolloutPath(sessionfixtures::uuidLike(1));
    sessionfixtures::writeBytes(path, sessionfixtures::sessionHead() + "\n" + sessionfixtures::event("task_started") + "\n");
    // The file's time is set from the test clock, since the time the system gave it on writing has
    // no relation to the clock the model reads.
    sessionfixtures::setModified(path, clock.now());
    m.agents().codex().update({path});
    EXPECT_EQ(m.closedNotch().glowTints(), QList<T>{T::chatGPT()});
    m.roots().timers().start("Tea", 90);
    EXPECT_EQ(m.closedNotch().glowTints(), (QList<T>{T::claude(), T::chatGPT()})) << "a running timer glows orange first";
    // The timer and the session are both still running, so it is the switch alone that empties the
    // tints and the colours.
    m.look().set(Look::showsGlow, false);
    EXPECT_TRUE(m.closedNotch().glowTints().isEmpty());
    EXPECT_TRUE(m.closedNotch().glowColors().isEmpty());
}

} // namespace
