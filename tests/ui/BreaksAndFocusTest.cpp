/*
 * Checks eye breaks, the focus loop and the sticky note at two levels. The first fixture builds a
 * bare model, where a test has to apply the features and start the alerts itself; the second
 * launches the delegate, which does that and connects the overlay, the meeting check and the note
 * window. Both save the feature set before anything is built. Time passes when a test advances the
 * fake clock, and an ended timer is dealt with when the reminder alerts are rescheduled, which is
 * how a focus round turns into a break.
 */
#include "AppModelFixture.h"

#include "ui/AppDelegate.h"
#include "ui/planner/timers/BreakOverlay.h"
#include "planner/timers/BreakTimer.h"
#include "planner/timers/FocusLoop.h"
#include "ui/planner/home/StickyNote.h"
#include "platform/Defaults.h"
#include "store/ReminderAlerts.h"
#include "store/TimerStore.h"
#include "tools/meetings/CalendarStore.h"
#include "CalendarWait.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

// The eye breaks and the focus loop as the model holds them, on fake idle time and session.
class BreaksModelTest : public AppModelTest
{
protected:
    // Saves the features and the break interval before it builds the model, so the model finds
    // them in the settings. With the default of 0 minutes no break comes by itself, which suits
    // the focus tests.
    AppModel &modelWith(const QSet<Feature> &features, qint64 everyMinutes = 0)
    {
        Feature::save(features);
        Defaults::suite().setInteger(BreakTimer::everyKey, everyMinutes);
        return makeModel();
    }

    // A timer's end passes and the alerts take it out, as they do when its notification is due.
    void finishTimers(AppModel &m, qint64 ms)
    {
        // The clock has to move first: reschedule() takes out the timers whose end has passed by
        // then.
        clock.advance(ms);
        m.reminderAlerts().reschedule();
    }
};

TEST_F(BreaksModelTest, TheBreaksFeatureStartsAndStopsTheSchedule)
{
    AppModel &m = modelWith({Feature::breaks}, 20);
    EXPECT_FALSE(m.breaks().isRunning()) << "construction starts nothing";

    // Applying the features is the step that starts the schedule. Code that builds a model without
    // it gets no breaks, even with the feature saved.
    m.applyFeatures();
    EXPECT_TRUE(m.breaks().isRunning());
    ASSERT_TRUE(m.breaks().nextAt().has_value());
    // An exact comparison works because the fake clock stands still between the two calls: the
    // first break is due 1200 s from now.
    EXPECT_EQ(*m.breaks().nextAt(), clock.now().addSecs(20 * 60));

    m.setFeature(Feature::breaks, false);
    EXPECT_FALSE(m.breaks().isRunning());
    // Stopping also forgets the due time; switching the feature on again starts the schedule anew.
    EXPECT_FALSE(m.breaks().nextAt().has_value());

    m.setFeature(Feature::breaks, true);
    EXPECT_TRUE(m.breaks().isRunning());
}

TEST_F(BreaksModelTest, WithoutTheFeatureApplyingLeavesTheScheduleOff)
{
    AppModel &m = modelWith({Feature::note}, 20);
    m.applyFeatures();
    EXPECT_FALSE(m.breaks().isRunning());
    // One minute past the saved interval of 20, so a schedule that was running would have begun
    // its break by now.
    clock.advance(21 * 60 * 1000);
    EXPECT_FALSE(m.breaks().isOnBreak());
}

TEST_F(BreaksModelTest, TheDueBreakAsksTheGivenIdleTime)
{
    // Someone at the keyboard gets the break. Someone idle for longer than awaySeconds is away
    // already, so the due break is not started.
    const struct
    {
        double idleSeconds;
        bool onBreak;
    } cases[] = {{0, true}, {BreakTimer::awaySeconds + 1, false}};
    for (const auto &c : cases) {
        AppModel &m = modelWith({Feature::breaks}, 20);
        // Set before the clock moves, so the value is in place when the break falls due.
        idleTime->seconds = c.idleSeconds;
        m.applyFeatures();
        clock.advance(20 * 60 * 1000 + 1000);
        // Proves that the timer asked the fake for the idle time; without this, the case at 0
        // would also pass if nothing were asked.
        EXPECT_GT(idleTime->reads, 0);
        EXPECT_EQ(m.breaks().isOnBreak(), c.onBreak) << "idle " << c.idleSeconds;
    }
}

TEST_F(BreaksModelTest, FocusIsBuiltOnceOverTheModelsTimersAndBreaks)
{
    AppModel &m = modelWith({Feature::reminders});
    FocusLoop &loop = m.focus();
    // Two calls return the same object, so the round set through one reference is seen through the
    // other. Round 0 stands for a loop that is not running.
    EXPECT_EQ(&loop, &m.focus());
    EXPECT_EQ(loop.round(), 0);
    EXPECT_TRUE(m.roots().timers().items().isEmpty()) << "building the loop starts nothing";

    loop.setRound(1);
    loop.startRound();
    ASSERT_EQ(m.roots().timers().items().size(), 1);
    EXPECT_EQ(m.roots().timers().items().first().title, "Focus · 1 of 4");
}

TEST_F(BreaksModelTest, TheLoopsWorkTimerGoesToTheLoopAndAnOrdinaryTimerStillAlerts)
{
    AppModel &m = modelWith({Feature::reminders, Feature::breaks});
    m.applyFeatures();
    // There is no delegate here to start the alerts, so the test does it.
    m.reminderAlerts().start();
    m.focus().setRound(1);
    m.focus().startRound();
    // Both ordinary timers last as long as the focus round, so one reschedule finds three ended
    // timers together and has to tell the loop's own from the rest.
    m.roots().timers().start("Tea", FocusLoop::workSeconds);
    m.roots().timers().start("", FocusLoop::workSeconds);

    finishTimers(m, qint64(FocusLoop::workSeconds * 1000) + 1000);

    EXPECT_TRUE(m.roots().timers().items().isEmpty());
    QStringList texts;
    for (const Notice &alert : m.notices().alerts())
        texts.append(alert.text);
    // Two alerts for three timers: the focus timer went to the loop, which began a break instead.
    // A timer without a title gets the plain text.
    EXPECT_EQ(texts, (QStringList{"Tea · done", "Timer done"}));
    EXPECT_TRUE(m.focus().isOnBreak());
    ASSERT_TRUE(m.breaks().endsAt().has_value() && m.breaks().startedAt().has_value());
    // Measures the break from its own start to its own end, so the extra second by which the clock
    // overshot does not matter.
    EXPECT_EQ(m.breaks().startedAt()->secsTo(*m.breaks().endsAt()), FocusLoop::shortBreakSeconds);
}

// The launched app: the delegate's wiring of the breaks, the focus loop and the sticky note.
class BreaksDelegateTest : public DataFolderTest
{
protected:
    void TearDown() override
    {
        delegate.reset();
        DataFolderTest::TearDown();
    }

    // Like a normal launch, but with the given features saved beforehand and with fake idle time
    // and session events. It returns 20 s later than it launched, so a test that compares times
    // must read the clock after this call.
    AppDelegate &launch(const QSet<Feature> &features)
    {
        delegate.reset();
        Feature::save(features);
        AppServices services;
        services.urlOpener = std::make_unique<FakeUrlOpener>();
        auto notes = std::make_unique<FakeNotifications>();
        notes->autoAnswer = true;
        services.notifications = std::move(notes);
        services.loginItems = std::make_unique<FakeLoginItems>();
        services.idleTime = std::make_unique<FakeIdleTime>();
        services.sessionEvents = std::make_unique<FakeSessionEvents>();
        delegate = std::make_unique<AppDelegate>(dataDir(), std::move(services));
        delegate->applicationDidFinishLaunching();
        clock.advance(20000); // past the launch's own notices
        return *delegate;
    }

    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(BreaksDelegateTest, LaunchWiresTheBreaksToTheModelAndTheOverlay)
{
    AppDelegate &d = launch({Feature::breaks});
    AppModel &m = d.model();
    EXPECT_TRUE(m.breaks().isRunning()) << "the launch applied the features";
    ASSERT_NE(d.breakOverlay(), nullptr);
    // The delegate supplies this callback. It must exist before the next line calls it, and it
    // answers false while no meeting is live.
    ASSERT_TRUE(m.breaks().isBusy);
    EXPECT_FALSE(m.breaks().isBusy());

    // A break of one minute. The overlay's windows are looked at after the events have been
    // processed, which gives them the chance to appear.
    ASSERT_TRUE(m.breaks().start(1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.breakOverlay()->windows().isEmpty()) << "the overlay follows the break";
    EXPECT_TRUE(m.breaks().isOnBreak());

    clock.advance(60 * 1000 + 500);
    EXPECT_FALSE(m.breaks().isOnBreak());
    ASSERT_TRUE(m.notices().toast().has_value());
    EXPECT_EQ(m.notices().toast()->text, "Break done");
    EXPECT_EQ(m.notices().toast()->tone, Notice::Tone::normal);
    // At this point 60.5 s have passed since the start. Adding 7.4 makes 67.9 s, just inside the
    // notice's 8 s from second 60; the 0.2 s after that reach 68.1, just outside.
    clock.advance(7400); // the break ended, and its notice came, at 60 s
    EXPECT_TRUE(m.notices().toast().has_value());
    clock.advance(200);
    EXPECT_FALSE(m.notices().toast().has_value()) << "the notice shows for 8 s";
}

TEST_F(BreaksDelegateTest, ALiveMeetingHoldsTheBreakBack)
{
    writeFile("work.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:m\r\nSUMMARY:Sync\r\n"
                          "DTSTART:20250304T100000Z\r\nDTEND:20250304T110000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // The calendar file has to be written and listed before the launch, because the launch is what
    // starts the calendar.
    Defaults::suite().setStringList(QStringLiteral("calendarFiles"), {path("work.ics")});
    AppModel &m = launch({Feature::breaks, Feature::meetings}).model();
    ASSERT_TRUE(waitForCalendar(m.calendar()));
    ASSERT_EQ(m.calendar().today().size(), 1) << "the meetings feature started the calendar";
    EXPECT_FALSE(m.breaks().isBusy()) << "at 9:15 UTC the 10:00 meeting is not live yet";
    // Moves from about 9:15 to about 9:55. The meeting counts as live from 9:50, ten minutes
    // before it begins.
    clock.advance(40 * 60 * 1000);
    EXPECT_TRUE(m.breaks().isBusy()) << "live from ten minutes before";

    // Without the feature the calendar holds no meetings, so the one that was holding breaks back
    // no longer does.
    m.setFeature(Feature::meetings, false);
    EXPECT_TRUE(m.calendar().today().isEmpty());
    EXPECT_FALSE(m.breaks().isBusy());
}

TEST_F(BreaksDelegateTest, TheLoopsBreakEndsIntoTheNextRound)
{
    AppModel &m = launch({Feature::reminders, Feature::breaks}).model();
    m.focus().setRound(1);
    m.focus().startRound();
    // Takes the round one second past its end. The reschedule on the next line then hands the
    // ended timer to the loop, which starts the break.
    clock.advance(qint64(FocusLoop::workSeconds * 1000) + 1000);
    m.reminderAlerts().reschedule();
    ASSERT_TRUE(m.focus().isOnBreak());
    // The end of a focus round is answered with a break, so it must not post a "done" alert as
    // well.
    EXPECT_TRUE(m.notices().alerts().isEmpty());

    // Half a second past the short break. Its end starts round 2 with a new timer, and the toast
    // says "Back to focus" where an ordinary break says "Break done".
    clock.advance(FocusLoop::shortBreakSeconds * 1000 + 500);
    EXPECT_FALSE(m.breaks().isOnBreak());
    EXPECT_EQ(m.focus().round(), 2);
    ASSERT_EQ(m.roots().timers().items().size(), 1);
    EXPECT_EQ(m.roots().timers().items().first().title, "Focus · 2 of 4");
    ASSERT_TRUE(m.notices().toast().has_value());
    EXPECT_EQ(m.notices().toast()->text, "Back to focus");
}

TEST_F(BreaksDelegateTest, BreakNowHookStartsABreakOnlyAsALaunchArgument)
{
    Defaults::standard().setString("NotchBreakNow", "YES");
    EXPECT_FALSE(launch({Feature::breaks}).model().breaks().isOnBreak()) << "a settings value starts nothing";

    setLaunchArguments({"-NotchBreakNow", "YES"});
    // Launched by hand and not through launch(), which moves the clock on by 20 s; the check of
    // the end time below needs the clock to stand at the moment the break began.
    delegate.reset();
    Feature::save({Feature::breaks});
    AppServices services;
    services.urlOpener = std::make_unique<FakeUrlOpener>();
    services.notifications = std::make_unique<FakeNotifications>();
    services.loginItems = std::make_unique<FakeLoginItems>();
    delegate = std::make_unique<AppDelegate>(dataDir(), std::move(services));
    delegate->applicationDidFinishLaunching();
    AppModel &m = delegate->model();
    ASSERT_TRUE(m.breaks().isOnBreak());
    // length() is in minutes, so a length of 5 would put the end 300 s from now.
    EXPECT_EQ(*m.breaks().endsAt(), clock.now().addSecs(60 * m.breaks().length()));
}

TEST_F(BreaksDelegateTest, SetNoteFloatingFloatsAndDocksTheStickyNote)
{
    AppDelegate &d = launch({Feature::note});
    AppModel &m = d.model();
    ASSERT_NE(d.stickyNote(), nullptr);
    // Another callback that the delegate supplies. The model calls it without knowing the window,
    // which is how switching the feature off can dock the note.
    ASSERT_TRUE(m.setNoteFloating);
    EXPECT_FALSE(m.interfaceState().noteFloating()) << "it did not float before, so the launch leaves it docked";

    m.setNoteFloating(true);
    EXPECT_TRUE(m.interfaceState().noteFloating());
    ASSERT_NE(d.stickyNote()->panel(), nullptr);
    EXPECT_TRUE(d.stickyNote()->panel()->isVisible());

    m.setFeature(Feature::note, false); // turning the note off docks it through the same hook
    EXPECT_FALSE(m.interfaceState().noteFloating());
}

TEST_F(BreaksDelegateTest, ANoteThatFloatedAtQuitFloatsAgainAtLaunch)
{
    // The floating state is kept in the settings, so setting it before the launch stands in for an
    // earlier run that ended with the note afloat.
    Defaults::suite().setBoolean(StickyNoteController::floatingKey, true);
    AppDelegate &d = launch({Feature::note});
    EXPECT_TRUE(d.model().interfaceState().noteFloating());
}

} // namespace
