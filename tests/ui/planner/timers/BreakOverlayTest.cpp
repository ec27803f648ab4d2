/*
 * Checks that a break puts a full-screen window on each screen and takes the windows away when the
 * break ends, by Escape, by the button, by time or by switching breaks off. The timer holds the
 * state; the overlay follows it only when events are processed, so the tests call settle between a
 * change and a look at the windows. Closing has two stages: the overlay's list empties first, and
 * the windows themselves live on until their fade is over. Countdowns run on the test clock, fades
 * on real time, hence the waits of up to three seconds.
 */
#include "ui/planner/timers/BreakOverlay.h"
#include "ui/planner/timers/BreakScreen.h"
#include "planner/timers/BreakTimer.h"
#include "ui/planner/timers/BreathRing.h"
#include "ui/controls/CoverWindow.h"
#include "ui/controls/FrameTicker.h"

#include "FakeWindowFocus.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace {

class BreakOverlayTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        breaks = std::make_unique<BreakTimer>();
        auto fake = std::make_unique<FakeWindowFocus>();
        // The overlay takes ownership of the fake, so the plain pointer is taken before the move
        // and is valid only while the overlay lives.
        focus = fake.get();
        // Plays the window in front before the break; the same number must come back when the
        // focus is returned.
        focus->focused = 0x2a00007;
        overlay = std::make_unique<BreakOverlay>(*breaks, std::move(fake));
    }

    void TearDown() override
    {
        // The overlay is built on the timer and therefore goes first.
        overlay.reset();
        breaks.reset();
        DataFolderTest::TearDown();
    }

    static void settle() { QApplication::processEvents(); }
    static BreakScreen *screenOf(CoverWindow *window) { return qobject_cast<BreakScreen *>(window->content()); }

    std::unique_ptr<BreakTimer> breaks;
    std::unique_ptr<BreakOverlay> overlay;
    FakeWindowFocus *focus = nullptr;
};

TEST_F(BreakOverlayTest, ABreakCoversEveryScreenWithOnePromptAndEscapeEndsIt)
{
    EXPECT_TRUE(overlay->windows().isEmpty());
    breaks->start(5);
    EXPECT_TRUE(overlay->windows().isEmpty()) << "the overlay follows once the change is done";
    settle();
    const auto windows = overlay->windows();
    ASSERT_EQ(windows.size(), QGuiApplication::screens().size());
    for (int i = 0; i < windows.size(); ++i) {
        CoverWindow *window = windows.at(i);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->geometry(), QGuiApplication::screens().at(i)->geometry());
        EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
        BreakScreen *screen = screenOf(window);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->prompt(), overlay->prompt());
        // Start and end come from the timer, so every screen counts down to the same moment.
        EXPECT_EQ(screen->start(), *breaks->startedAt());
        EXPECT_EQ(screen->end(), *breaks->endsAt());
        EXPECT_EQ(screen->countdownText(), "5:00");
    }
    EXPECT_TRUE(BreakOverlay::prompts().contains(overlay->prompt()));
    EXPECT_EQ(overlay->previousWindow(), 0x2a00007u);
    // It fades in.
    EXPECT_LT(windows.first()->windowOpacity(), 1.0);
    // The limit is just under 1 so that rounding of the stored opacity cannot make the wait fail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.first()->windowOpacity() >= 0.999; }, 3000));

    // Other keys take the usual path; Escape ends the break.
    QTest::keyClick(windows.first(), Qt::Key_A);
    EXPECT_TRUE(breaks->isOnBreak());
    // The window deletes itself after its fade, which turns this pointer null; the plain pointers
    // in the windows list would be left dangling.
    QPointer<CoverWindow> first = windows.first();
    QTest::keyClick(windows.first(), Qt::Key_Escape);
    EXPECT_FALSE(breaks->isOnBreak());
    settle();
    EXPECT_TRUE(overlay->windows().isEmpty());
    EXPECT_EQ(focus->activated, QList<quint64>{0x2a00007u}) << "the window in front before gets the focus back";
    EXPECT_FALSE(overlay->previousWindow());
    ASSERT_TRUE(first) << "the windows stay for their fade";
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first && first->windowOpacity() < 1.0; }, 3000)) << "fading out";
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 3000)) << "gone after the fade";
}

TEST_F(BreakOverlayTest, EndBreakButtonFinishesAndNothingIsGivenBackWhenWeWereInFront)
{
    // No other window is in front, so there is none to remember and none to activate afterwards.
    focus->focused.reset();
    breaks->start(1);
    settle();
    ASSERT_FALSE(overlay->windows().isEmpty());
    auto *end = overlay->windows().first()->findChild<QAbstractButton *>(QStringLiteral("endBreak"));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->text(), "End Break");
    QTest::mouseClick(end, Qt::LeftButton);
    EXPECT_FALSE(breaks->isOnBreak());
    settle();
    EXPECT_TRUE(overlay->windows().isEmpty());
    EXPECT_TRUE(focus->activated.isEmpty());
}

TEST_F(BreakOverlayTest, ANewBreakWhileShownKeepsTheWindowsAndTheirCountdown)
{
    breaks->start(2);
    settle();
    const auto before = overlay->windows();
    ASSERT_FALSE(before.isEmpty());
    // Copied now, because the second start changes the timer's end.
    const QDateTime firstEnd = *breaks->endsAt();
    clock.advance(30 * 1000);
    breaks->start(10);
    settle();
    EXPECT_EQ(overlay->windows(), before);
    EXPECT_EQ(screenOf(before.first())->end(), firstEnd);
    // The windows keep the first break's end: two minutes less the 30 seconds gone, not the new
    // ten minutes.
    EXPECT_EQ(screenOf(before.first())->countdownText(), "1:30");

    // The new end governs when the break finishes.
    clock.advance(90 * 1000);
    // Two minutes after the first start the old countdown is used up, but the second break began
    // at 30 seconds and lasts until 630.
    EXPECT_TRUE(breaks->isOnBreak());
    EXPECT_EQ(screenOf(before.first())->countdownText(), "0:00");
    // This brings the time to 660 seconds after the first start, past the end at 630.
    clock.advance(9 * 60 * 1000);
    EXPECT_FALSE(breaks->isOnBreak());
    settle();
    EXPECT_TRUE(overlay->windows().isEmpty());
}

TEST_F(BreakOverlayTest, TurningTheBreaksOffRemovesTheWindowsAtOnce)
{
    breaks->startRunning();
    breaks->start(3);
    settle();
    ASSERT_FALSE(overlay->windows().isEmpty());
    // The clock has not moved, so the three minutes are not over; the windows go because of this
    // call.
    breaks->stopRunning();
    settle();
    EXPECT_TRUE(overlay->windows().isEmpty());
}

TEST_F(BreakOverlayTest, TheBreakScreenAnimatesOnlyWhileShown)
{
    breaks->start(1);
    settle();
    CoverWindow *window = overlay->windows().first();
    BreakScreen *screen = screenOf(window);
    ASSERT_TRUE(screen->ring()->ticker().isTicking());
    EXPECT_EQ(screen->ring()->geometry().size(), QSize(340, 380));
    // Turns null when the screen is deleted, and the ring with its ticker goes with it, so no
    // animation is left running.
    QPointer<BreakScreen> held = screen;
    breaks->finish();
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.isNull(); }, 3000)) << "the content is released after the fade";
}

TEST(CoverWindowTest, EscapeIsConsumedWhetherOrNotSomeoneListens)
{
    const QRect frame = QGuiApplication::primaryScreen()->geometry();
    CoverWindow window(frame, QGuiApplication::primaryScreen());
    window.cover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The callback is still unset here, so the key must be handled without calling it.
    QTest::keyClick(&window, Qt::Key_Escape); // nobody listens: nothing happens
    int escapes = 0;
    window.onEscape = [&] { ++escapes; };
    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::keyClick(&window, Qt::Key_Return);
    // One, not two: the first Escape came before the callback was set, and Return does not count.
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(window.geometry(), frame);
}

} // namespace
