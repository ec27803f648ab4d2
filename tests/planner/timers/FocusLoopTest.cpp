/*
 * Joins a FocusLoop with a TimerStore and a BreakTimer and checks how work timers and breaks take
 * turns over four rounds. A finished work timer is handed to the loop, which starts a break; the
 * break's end asks the loop through onFinish, and the loop starts the next round. Timers the loop
 * doesn't claim land in ordinaryAlerts. Time moves only through the fixture's advance, which does
 * the handing over.
 */
#include "planner/timers/BreakTimer.h"
#include "planner/timers/FocusLoop.h"
#include "store/TimerStore.h"

#include "TestEnvironment.h"

#include <QSignalSpy>

namespace {

// The loop works on the other two objects by reference, so it is built last and released first.
class FocusLoopTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        timers = std::make_unique<TimerStore>(SaveContext::command(), dataDir());
        breaks = std::make_unique<BreakTimer>();
        loop = std::make_unique<FocusLoop>(*timers, *breaks);
        // As the app wires them: the break's end asks the loop, finished timers go to the loop
        // first, and only the others raise the ordinary alert.
        breaks->notice = [this](const QString &text) { notices.append(text); };
        // Looks up loop at the time of the call, and its answer picks the notice: true gives "Back
        // to focus", false the ordinary one.
        breaks->onFinish = [this] { return loop->breakFinished(); };
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the loop goes before the timers and breaks it refers to, and the
        // store before the base class takes down the data folder.
        loop.reset();
        breaks.reset();
        timers.reset();
        DataFolderTest::TearDown();
    }

    // Moves time on and hands every finished timer over, as the reminder alerts do.
    void advance(qint64 seconds)
    {
        // Takes seconds, while the clock takes milliseconds. Breaks that run out end inside this
        // call, but finished timers are handed over only after the whole step. Tests therefore
        // step exactly to the end of a round, since a longer step would start its break late.
        clock.advance(seconds * 1000);
        for (const CountdownTimer &timer : timers->takeFinished()) {
            if (!loop->timerFinished(timer))
                ordinaryAlerts.append(timer.title);
        }
    }

    void startLoop()
    {
        // Stops what an earlier call left running, then sets the round before startRound, which
        // makes the timer for the round it finds.
        loop->stop();
        loop->setRound(1);
        loop->startRound();
    }

    QStringList titles() const
    {
        QStringList out;
        for (const CountdownTimer &timer : timers->items())
            out.append(timer.title);
        return out;
    }

    // Needs a running break, as both times are empty without one.
    qint64 breakSeconds() const { return breaks->startedAt()->secsTo(*breaks->endsAt()); }

    std::unique_ptr<TimerStore> timers;
    std::unique_ptr<BreakTimer> breaks;
    std::unique_ptr<FocusLoop> loop;
    QStringList notices;
    QStringList ordinaryAlerts;
};

TEST_F(FocusLoopTest, StartingFromIdleMakesOneWorkTimer)
{
    EXPECT_EQ(loop->round(), 0);
    EXPECT_FALSE(loop->isOnBreak());
    startLoop();
    EXPECT_EQ(loop->round(), 1);
    ASSERT_EQ(timers->items().size(), 1);
    const CountdownTimer &work = timers->items().first();
    EXPECT_EQ(work.title, "Focus \u00B7 1 of 4");
    EXPECT_EQ(work.duration, 1500);
    EXPECT_EQ(*work.endsAt, clock.now().addSecs(1500));
    // The loop knows its work timer by this id, which the later tests use to pause or remove it.
    EXPECT_EQ(loop->timerID(), work.id);
}

TEST_F(FocusLoopTest, RoundsAlternateWithBreaksAndTheFourthBreakIsLong)
{
    startLoop();
    // In seconds: three breaks of 5 minutes and one of 15.
    const qint64 expectedBreaks[] = {300, 300, 300, 900};
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(titles(), QStringList{FocusLoop::roundTitle(round)});
        advance(1500);
        EXPECT_TRUE(timers->items().isEmpty());
        ASSERT_TRUE(breaks->isOnBreak());
        EXPECT_TRUE(loop->isOnBreak());
        EXPECT_EQ(breakSeconds(), expectedBreaks[round - 1]);
        // No work timer belongs to the loop during a break, so the id is empty.
        EXPECT_FALSE(loop->timerID());
        // The break ends within the step and the next round starts at that moment. Its timer has
        // the full 1500 seconds left, so the handing over that follows finds nothing finished.
        advance(expectedBreaks[round - 1]);
        EXPECT_FALSE(breaks->isOnBreak());
        EXPECT_EQ(notices.last(), "Back to focus");
    }
    EXPECT_EQ(loop->round(), 1) << "the loop goes on after the fourth round";
    EXPECT_EQ(titles(), QStringList{"Focus \u00B7 1 of 4"});
    EXPECT_TRUE(ordinaryAlerts.isEmpty());
}

TEST_F(FocusLoopTest, EndingTheBreakEarlyStartsTheNextRoundAtOnce)
{
    startLoop();
    advance(1500);
    // One minute into a break of five, so the end below is an early one.
    advance(60);
    breaks->finish(); // the break screen's End Break or Escape
    EXPECT_EQ(loop->round(), 2);
    EXPECT_FALSE(loop->isOnBreak());
    EXPECT_EQ(titles(), QStringList{"Focus \u00B7 2 of 4"});
    EXPECT_EQ(notices, QStringList{"Back to focus"});
}

TEST_F(FocusLoopTest, StoppingEndsTheBreakOrRemovesTheWorkTimer)
{
    startLoop();
    timers->start(QStringLiteral("Tea"), 600);
    loop->stop();
    EXPECT_EQ(loop->round(), 0);
    EXPECT_EQ(titles(), QStringList{"Tea"}) << "only the loop's own timer goes";

    startLoop();
    // Tea's 600 seconds run out in this step too, so it ends up among the ordinary alerts while
    // the work timer starts the break.
    advance(1500);
    ASSERT_TRUE(breaks->isOnBreak());
    QSignalSpy rounds(loop.get(), &FocusLoop::roundChanged);
    loop->stop();
    // One change, straight from 1 to 0. Had the loop claimed this break's end, round 2 would have
    // begun.
    EXPECT_EQ(rounds.count(), 1);
    EXPECT_EQ(loop->round(), 0);
    EXPECT_FALSE(loop->isOnBreak());
    EXPECT_FALSE(breaks->isOnBreak());
    EXPECT_EQ(notices, QStringList{"Break done"}) << "the ordinary notice, not Back to focus";
    EXPECT_EQ(titles(), QStringList{}) << "Tea ran out meanwhile; no new round started";
    EXPECT_EQ(ordinaryAlerts, QStringList{"Tea"});
}

TEST_F(FocusLoopTest, OtherTimersAndOtherBreaksLeaveTheLoopAlone)
{
    startLoop();
    const auto tea = timers->start(QStringLiteral("Tea"), 60);
    ASSERT_TRUE(tea);
    // Asks once with a whole timer and once with a bare id; neither is the loop's, so both are
    // declined.
    EXPECT_FALSE(loop->timerFinished(*tea));
    EXPECT_FALSE(loop->timerFinished(QUuid::createUuid()));
    EXPECT_FALSE(loop->isOnBreak());

    // A scheduled eye break that ends while the loop works does not move the round.
    breaks->start(1);
    // Ends both Tea and the one-minute break, while the work timer still has 1440 seconds to go.
    advance(60);
    EXPECT_EQ(loop->round(), 1);
    EXPECT_EQ(notices, QStringList{"Break done"});
    EXPECT_EQ(ordinaryAlerts, QStringList{"Tea"});
    EXPECT_FALSE(loop->breakFinished());
}

// The round moves only when its work timer finishes, so a pause stretches it and a removal holds
// it until stop is called.
TEST_F(FocusLoopTest, APausedOrRemovedWorkTimerHoldsTheRound)
{
    startLoop();
    const QUuid id = *loop->timerID();
    advance(600);
    timers->togglePause(id);
    advance(3600);
    EXPECT_FALSE(breaks->isOnBreak()) << "paused: the break waits";
    timers->togglePause(id);
    // 600 of the 1500 seconds had passed before the pause, so 900 remain: 899 and then 1.
    advance(899);
    EXPECT_FALSE(breaks->isOnBreak());
    advance(1);
    EXPECT_TRUE(breaks->isOnBreak());

    advance(300);
    EXPECT_EQ(loop->round(), 2);
    // Removed in the store, behind the loop's back. The loop keeps its round and the old id.
    timers->stop(*loop->timerID());
    advance(3000);
    EXPECT_EQ(loop->round(), 2);
    EXPECT_FALSE(breaks->isOnBreak());
    EXPECT_TRUE(loop->timerID().has_value()) << "the card keeps offering Stop";
}

TEST_F(FocusLoopTest, ALeftoverWorkTimerFromAnEarlierRunIsOrdinary)
{
    // Carries the title of a round but was not started by the loop, which claims timers by id and
    // not by title.
    timers->start(FocusLoop::roundTitle(3), 1500);
    advance(1500);
    EXPECT_EQ(ordinaryAlerts, QStringList{"Focus \u00B7 3 of 4"});
    EXPECT_FALSE(breaks->isOnBreak());
    EXPECT_EQ(loop->round(), 0);
}

} // namespace
