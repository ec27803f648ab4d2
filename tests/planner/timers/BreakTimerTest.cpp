/*
 * Runs a BreakTimer against a simulated clock, idle time and session events, and checks what it
 * plans, when breaks begin and end, and which notices it gives. The tests change settings or call
 * the timer, move the clock, then compare nextAt, startedAt, endsAt and the recorded notices.
 * clock.advance runs the work that falls due, while clock.set only moves the time, as sleep does,
 * so a test must then call fire or send a wake event itself. Planned breaks need both startRunning
 * and an interval above 0; breaks begun with start need neither.
 */
#include "planner/timers/BreakTimer.h"
#include "platform/Defaults.h"

#include "FakeIdleTime.h"
#include "FakeSessionEvents.h"
#include "TestEnvironment.h"

#include <QSignalSpy>

#include <limits>

namespace {

// In milliseconds, the unit of clock.advance and at(). The timer's own setLength, setEvery and
// start take minutes, so setEvery(30) is matched by 30 * minute here.
constexpr qint64 minute = 60 * 1000;

// The fakes and the recorded state are members because the timer holds pointers to them and its
// callbacks capture the fixture. Each timer is a local of a test body, so it is gone before they
// are.
class BreakTimerTest : public DataFolderTest
{
protected:
    // A timer with the notices and busy answers recorded, built after the settings are in place.
    std::unique_ptr<BreakTimer> makeTimer()
    {
        auto timer = std::make_unique<BreakTimer>(&idle, &session);
        timer->notice = [this](const QString &text) { notices.append(text); };
        // Reads the flag at each call, so a test can begin or end a meeting after the timer has
        // been built.
        timer->isBusy = [this] { return busy; };
        return timer;
    }

    // Measured from the moment the fixture was built, however far the clock has moved since.
    QDateTime at(qint64 ms) const { return start.addMSecs(ms); }

    FakeIdleTime idle;
    FakeSessionEvents session;
    // Each notice in the order given; tests clear it to look at one step alone.
    QStringList notices;
    bool busy = false;
    const QDateTime start = clock.now();
};

// The constructor reads the settings, so each row needs a fresh timer built after its strings are
// stored.
TEST_F(BreakTimerTest, SettingsAreReadOnceWithDefaultsAndBoundsAndWrittenOnEveryAssignment)
{
    struct Case
    {
        const char *length;
        const char *every;
        qint64 wantLength;
        qint64 wantEvery;
    };
    const Case cases[] = {
        {nullptr, nullptr, 1, 0},        // missing
        {"3", "45", 3, 45},              // plain integers
        {"2.5", "abc", 1, 0},            // not integers: the defaults
        {"-4", "-30", 1, 0},             // below the bounds
        {"1e30", "1e30", BreakTimer::maxLength, BreakTimer::maxEvery}, // enormous: held to the bounds
        {"nan", "inf", 1, 0},            // not finite
    };
    for (const Case &c : cases) {
        // Without the removal a row with a null string would see the value of the row before
        // instead of a missing setting.
        Defaults::suite().remove(BreakTimer::lengthKey);
        Defaults::suite().remove(BreakTimer::everyKey);
        if (c.length)
            Defaults::suite().setString(BreakTimer::lengthKey, QString::fromLatin1(c.length));
        if (c.every)
            Defaults::suite().setString(BreakTimer::everyKey, QString::fromLatin1(c.every));
        const auto timer = makeTimer();
        EXPECT_EQ(timer->length(), c.wantLength) << c.length;
        EXPECT_EQ(timer->every(), c.wantEvery) << c.every;
        EXPECT_FALSE(timer->isRunning());
        // Nothing is planned by reading settings alone: the second row has an interval of 45
        // minutes, yet nextAt stays empty until startRunning.
        EXPECT_FALSE(timer->nextAt() || timer->startedAt() || timer->endsAt());
    }

    const auto timer = makeTimer();
    QSignalSpy lengthSpy(timer.get(), &BreakTimer::lengthChanged);
    timer->setLength(3);
    timer->setLength(3);
    EXPECT_EQ(lengthSpy.count(), 1);
    // With the key gone, reading 3 back below can only come from the second, equal assignment.
    Defaults::suite().remove(BreakTimer::lengthKey);
    timer->setLength(3); // equal: silent, but written again
    EXPECT_EQ(Defaults::suite().integer(BreakTimer::lengthKey), 3);
    timer->setLength(-10);
    EXPECT_EQ(timer->length(), 1);
    // The held value is what gets stored, not the -10 that was passed in.
    EXPECT_EQ(Defaults::suite().integer(BreakTimer::lengthKey), 1);
    timer->setEvery(std::numeric_limits<qint64>::max());
    EXPECT_EQ(timer->every(), BreakTimer::maxEvery);
    EXPECT_EQ(Defaults::suite().integer(BreakTimer::everyKey), BreakTimer::maxEvery);
}

// Follows one planned cycle: warning at 29 minutes, break from 30 to 33, next break at 63.
TEST_F(BreakTimerTest, PlannedBreakWarnsAMinuteAheadStartsAndFinishesWithTheNextTime)
{
    const auto timer = makeTimer();
    timer->setLength(3);
    timer->startRunning();
    EXPECT_FALSE(timer->nextAt()) << "every 0 plans nothing";
    EXPECT_EQ(clock.pendingCount(), 0);

    // Changing the interval while running plans at once, counted from now.
    timer->setEvery(30);
    ASSERT_TRUE(timer->nextAt());
    EXPECT_EQ(*timer->nextAt(), at(30 * minute));
    // A single piece of work is pending although both a warning and a break lie ahead; the break
    // is queued once the warning moment has passed.
    EXPECT_EQ(clock.pendingCount(), 1);

    // One millisecond short of the warning moment, to pin it to exactly 60 seconds ahead.
    clock.advance(29 * minute - 1);
    EXPECT_TRUE(notices.isEmpty());
    clock.advance(1);
    EXPECT_EQ(notices, QStringList{"Mind break in 1 min"});
    EXPECT_FALSE(timer->isOnBreak());

    clock.advance(minute);
    ASSERT_TRUE(timer->isOnBreak());
    EXPECT_EQ(*timer->startedAt(), at(30 * minute));
    EXPECT_EQ(*timer->endsAt(), at(33 * minute));
    // While a break runs there is no next time; it is set again when the break ends.
    EXPECT_FALSE(timer->nextAt());
    EXPECT_EQ(idle.reads, 1) << "idle time is read once, at the due moment";

    clock.advance(3 * minute);
    EXPECT_FALSE(timer->isOnBreak());
    EXPECT_FALSE(timer->startedAt());
    ASSERT_TRUE(timer->nextAt());
    // The interval counts from the end of the break: 33 + 30 = 63, not 60.
    EXPECT_EQ(*timer->nextAt(), at(63 * minute));
    EXPECT_EQ(notices.last(), "Break done \u00B7 next at " + breakTimeText(at(63 * minute)));
    EXPECT_EQ(clock.pendingCount(), 1);
}

TEST_F(BreakTimerTest, AShortPlanGivesNoWarningAndEveryZeroNeverBreaks)
{
    const auto timer = makeTimer();
    timer->startRunning();
    timer->setEvery(1); // due in 60 s: no room for the warning
    // Stops at 59.999 seconds, so the next millisecond alone must start the break.
    clock.advance(minute - 1);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_FALSE(timer->isOnBreak());
    clock.advance(1);
    EXPECT_TRUE(timer->isOnBreak());
    EXPECT_TRUE(notices.isEmpty());

    // Ending the break plans another one in a minute, since the timer still runs. setEvery(0) must
    // therefore cancel a plan that exists, and the notice of the ended break is cleared before the
    // silent day.
    timer->finish();
    timer->setEvery(0);
    notices.clear();
    clock.advance(24 * 60 * minute);
    EXPECT_FALSE(timer->nextAt());
    EXPECT_FALSE(timer->isOnBreak());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(clock.pendingCount(), 0);
}

// The limit is inclusive: 119.9 idle seconds still give a break, 120 skip it. When the idle time
// can't be read the break goes ahead.
TEST_F(BreakTimerTest, APersonAwayTwoMinutesOrMoreSkipsTheBreakWithoutANotice)
{
    struct Case
    {
        std::optional<double> idleSeconds;
        bool breaks;
    };
    const Case cases[] = {{119.9, true}, {120, false}, {600, false}, {std::nullopt, true}};
    for (const Case &c : cases) {
        const auto timer = makeTimer();
        timer->startRunning();
        timer->setEvery(10);
        idle.seconds = c.idleSeconds;
        // Reaches the warning moment, whose notice is then cleared so that the check below
        // concerns the skip alone.
        clock.advance(9 * minute);
        notices.clear();
        // The clock runs on from row to row, so the due time is taken from now rather than from
        // at().
        const QDateTime due = clock.now().addSecs(60);
        clock.advance(minute);
        EXPECT_EQ(timer->isOnBreak(), c.breaks) << c.idleSeconds.value_or(-1);
        if (!c.breaks) {
            EXPECT_TRUE(notices.isEmpty());
            ASSERT_TRUE(timer->nextAt());
            // A skipped break is planned again a whole interval after the moment it was due, as if
            // it had been taken with no length.
            EXPECT_EQ(*timer->nextAt(), due.addSecs(10 * 60));
        }
        timer->stopRunning();
    }
}

// Being busy postpones by five minutes, not by the interval: due at 30, then 35, then 40.
TEST_F(BreakTimerTest, AMeetingSilencesTheWarningAndPostponesTheBreakAsOftenAsNeeded)
{
    const auto timer = makeTimer();
    timer->startRunning();
    timer->setEvery(30);
    busy = true;
    clock.advance(29 * minute);
    EXPECT_TRUE(notices.isEmpty());

    clock.advance(minute);
    EXPECT_FALSE(timer->isOnBreak());
    ASSERT_TRUE(timer->nextAt());
    EXPECT_EQ(*timer->nextAt(), at(35 * minute));

    clock.advance(5 * minute); // still in the meeting: postponed again, no warning in between
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(*timer->nextAt(), at(40 * minute));

    busy = false;
    // The clock stands at 35 minutes, so this reaches 39, a minute before the postponed break. A
    // postponed break gets its own warning once the meeting is over.
    clock.advance(4 * minute);
    EXPECT_EQ(notices, QStringList{"Mind break in 1 min"});
    clock.advance(minute);
    EXPECT_TRUE(timer->isOnBreak());
    EXPECT_EQ(*timer->startedAt(), at(40 * minute));
}

// The notice depends on two things: whether onFinish claims the end by returning true, and
// otherwise whether a next break is planned. A handler that returns false gives the same text as
// none.
TEST_F(BreakTimerTest, FinishingTellsWhatComesNext)
{
    struct Case
    {
        bool running;
        std::optional<bool> loopTakesOver; // nothing: no onFinish set
        QString expected;
    };
    // The text "next at" only marks the row whose full notice holds a time; that one is put
    // together below.
    const Case cases[] = {
        {false, std::nullopt, "Break done"},
        {false, false, "Break done"},
        {true, true, "Back to focus"},
        {true, std::nullopt, "next at"},
    };
    for (const Case &c : cases) {
        const auto timer = makeTimer();
        timer->setEvery(45);
        if (c.running)
            timer->startRunning();
        int asked = 0;
        if (c.loopTakesOver)
            timer->onFinish = [&] {
                ++asked;
                return *c.loopTakesOver;
            };
        ASSERT_TRUE(timer->start(2));
        EXPECT_EQ(*timer->endsAt(), clock.now().addSecs(120));
        notices.clear();
        clock.advance(2 * minute);
        ASSERT_EQ(notices.size(), 1);
        // After the two minutes clock.now() is the end of the break, from which the 45 minutes
        // count.
        if (c.expected == "next at")
            EXPECT_EQ(notices.first(), "Break done \u00B7 next at " + breakTimeText(clock.now().addSecs(45 * 60)));
        else
            EXPECT_EQ(notices.first(), c.expected);
        EXPECT_EQ(asked, c.loopTakesOver ? 1 : 0);
        // A next break is planned whenever the schedule runs, even if the handler took over and
        // the notice doesn't mention it.
        EXPECT_EQ(timer->nextAt().has_value(), c.running);

        // With no break running, finishing does nothing at all.
        timer->finish();
        EXPECT_EQ(notices.size(), 1);
        EXPECT_EQ(asked, c.loopTakesOver ? 1 : 0);
        timer->stopRunning();
    }
}

TEST_F(BreakTimerTest, ABreakEndsWithinHalfASecondOfItsEndAndOtherwiseWaitsAgain)
{
    const auto timer = makeTimer();
    timer->start(1);
    // Moves the time without running the queued end, so that fire can be called by hand at a
    // chosen distance: 600 ms left is too early, 400 ms is close enough.
    clock.set(at(minute - 600));
    timer->fire(); // early: waits again
    EXPECT_TRUE(timer->isOnBreak());
    clock.set(at(minute - 400));
    timer->fire();
    EXPECT_FALSE(timer->isOnBreak());
    // Exactly one notice, so the early call ended nothing.
    EXPECT_EQ(notices, QStringList{"Break done"});
}

// A break takes its length when it starts: the first keeps its 1 minute, the default, and only the
// second lasts the 5 set meanwhile.
TEST_F(BreakTimerTest, ChangingTheLengthKeepsTheRunningBreaksEnd)
{
    const auto timer = makeTimer();
    timer->start();
    const QDateTime end = *timer->endsAt();
    timer->setLength(5);
    EXPECT_EQ(*timer->endsAt(), end);
    clock.advance(minute);
    EXPECT_FALSE(timer->isOnBreak());
    timer->start();
    EXPECT_EQ(*timer->endsAt(), clock.now().addSecs(5 * 60));
}

// The three session events stand for the same thing here, and what happens depends on the state: a
// break past its end finishes, one with time left stays as it is, and without a break the next one
// is planned from now.
TEST_F(BreakTimerTest, WakingFinishesARunOutBreakKeepsARunningOneAndReplansOtherwise)
{
    const auto timer = makeTimer();
    timer->setEvery(30);
    session.wake(); // not running yet: not watched
    EXPECT_FALSE(timer->nextAt());

    timer->startRunning();
    clock.advance(10 * minute);
    session.wakeScreens();
    // Woken at 10 minutes with an interval of 30, the break moves from 30 to 40.
    EXPECT_EQ(*timer->nextAt(), at(40 * minute)) << "re-planned from the wake-up";

    timer->start(2);
    const QDateTime end = *timer->endsAt();
    // The break runs from 10 to 12 minutes, so at 11 it has a minute left and waking must not
    // touch it.
    clock.set(at(11 * minute)); // the computer slept; no work ran
    session.becomeActive();
    EXPECT_EQ(*timer->endsAt(), end);
    EXPECT_TRUE(notices.isEmpty());

    clock.set(at(20 * minute)); // slept past the end
    session.wake();
    EXPECT_FALSE(timer->isOnBreak());
    // The next break counts from the wake-up at 20 minutes, not from the end missed at 12, hence
    // 50.
    EXPECT_EQ(notices, QStringList{"Break done \u00B7 next at " + breakTimeText(at(50 * minute))});

    timer->stopRunning();
    session.wake();
    EXPECT_FALSE(timer->nextAt());
}

// stopRunning drops the break without the usual ending: no notice and no question to onFinish,
// whereas finish would give both. The end still changes once, so that views bound to it can
// follow.
TEST_F(BreakTimerTest, StoppingTheScheduleDuringABreakDropsItSilently)
{
    const auto timer = makeTimer();
    int asked = 0;
    timer->onFinish = [&] {
        ++asked;
        return false;
    };
    timer->setEvery(30);
    timer->startRunning();
    timer->start();
    QSignalSpy ends(timer.get(), &BreakTimer::endsAtChanged);
    timer->stopRunning();
    EXPECT_FALSE(timer->isOnBreak());
    EXPECT_FALSE(timer->startedAt() || timer->nextAt());
    EXPECT_EQ(ends.count(), 1);
    EXPECT_EQ(clock.pendingCount(), 0);
    // Passes the old end and the old interval to show that neither was left queued.
    clock.advance(60 * minute);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(asked, 0);
}

TEST_F(BreakTimerTest, ManualBreaksWorkWithTheScheduleOffAndOutOfRangeMinutesAreRefusedOrHeld)
{
    const auto timer = makeTimer();
    // A refused start returns false and leaves nothing behind, neither a break nor pending work.
    EXPECT_FALSE(timer->start(-5));
    EXPECT_FALSE(timer->start(0));
    EXPECT_FALSE(timer->isOnBreak());
    EXPECT_EQ(clock.pendingCount(), 0);

    // Far more minutes than a day (their seconds would overflow): held to the longest break.
    ASSERT_TRUE(timer->start(std::numeric_limits<qint64>::max()));
    EXPECT_EQ(*timer->endsAt(), clock.now().addSecs(BreakTimer::maxLength * 60));
    // Would fail if the minutes wrapped round into a negative number of seconds.
    EXPECT_GE(*timer->endsAt(), *timer->startedAt());

    // Starting again restarts the break from now.
    clock.advance(minute);
    // The new minute replaces the long break. Had the old end been kept, the break would still run
    // after the advance below.
    timer->start(1);
    EXPECT_EQ(*timer->startedAt(), clock.now());
    EXPECT_EQ(*timer->endsAt(), clock.now().addSecs(60));
    clock.advance(minute);
    EXPECT_FALSE(timer->isOnBreak());
    EXPECT_FALSE(timer->nextAt()) << "not running: nothing planned";
    EXPECT_EQ(notices, QStringList{"Break done"});
}

TEST_F(BreakTimerTest, StatusLineAndTimeText)
{
    const QDateTime end = QDateTime(QDate(2025, 3, 4), QTime(9, 45), Qt::UTC);
    // The locale's short time in local time (the tests run in Europe/Berlin, one hour ahead).
    EXPECT_EQ(breakTimeText(end), QLocale::system().toString(QTime(10, 45), QLocale::ShortFormat));
    // A running break wins over a planned one when both times are given.
    EXPECT_EQ(breakStatusText(end, end.addSecs(3600)), "On a break until " + breakTimeText(end));
    EXPECT_EQ(breakStatusText(std::nullopt, end), "Next break at " + breakTimeText(end));
    EXPECT_EQ(breakStatusText(std::nullopt, std::nullopt), "Only when you start one");
}

} // namespace
