#include "notch/HoverTracker.h"

#include "TestClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A notch 200 wide hanging from the top of a 1440-wide screen, its panel 748 × 260 below it.
const QRectF kHover(620, -1, 200, 33);
const QRectF kPanel(346, 0, 748, 260);
const QPointF kOnNotch(720, 10);
const QPointF kFarAway(720, 700);

class HoverTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoverTracker::Host host;
        host.isOpen = [this] { return open; };
        host.isHeld = [this] { return held; };
        host.panelFrame = [] { return kPanel; };
        host.inHotZone = [](const QPointF &p) { return p.y() < 160; };
        host.hoverRect = [] { return kHover; };
        host.sideRect = [this] { return side; };
        host.hoverPaused = [this] { return paused; };
        host.pointer = [this] { return pointer; };
        host.open = [this](bool onSide) {
            ++opens;
            openedOnSide = onSide;
            open = true;
            tracker->opened(false);
        };
        host.close = [this] {
            ++closes;
            if (!open || held)
                return;
            open = false;
            tracker->closed();
        };
        tracker = std::make_unique<HoverTracker>(std::move(host));
    }

    // The pointer goes somewhere and the window there reports it.
    void moveTo(const QPointF &p)
    {
        pointer = p;
        tracker->pointerMoved(p);
    }

    void openNow(bool hold = false)
    {
        open = true;
        tracker->opened(hold);
    }

    TestClock clock;
    ScopedTestClock scope{clock};
    std::unique_ptr<HoverTracker> tracker;
    bool open = false;
    bool held = false;
    bool paused = false;
    std::optional<QRectF> side;
    QPointF pointer = kFarAway;
    int opens = 0;
    int closes = 0;
    bool openedOnSide = false;
};

TEST_F(HoverTrackerTest, RestingOnTheClosedNotchOpensItAfterTheDelay)
{
    moveTo(kOnNotch);
    clock.advance(HoverTracker::openDelayMs - 1);
    EXPECT_EQ(opens, 0);
    // Moving on inside the notch keeps the first opening; it does not start over.
    moveTo(kOnNotch + QPointF(10, 2));
    clock.advance(1);
    EXPECT_EQ(opens, 1);
    EXPECT_FALSE(openedOnSide);
}

TEST_F(HoverTrackerTest, PassingOverTheNotchOpensNothing)
{
    moveTo(kOnNotch);
    clock.advance(60);
    moveTo(QPointF(900, 10)); // in the hot zone, beside the notch
    clock.advance(1000);
    EXPECT_EQ(opens, 0);

    // Gone without a last event: the opening looks at the pointer again before it opens.
    moveTo(kOnNotch);
    pointer = kFarAway;
    clock.advance(HoverTracker::openDelayMs);
    EXPECT_EQ(opens, 0);
}

TEST_F(HoverTrackerTest, APausedOrBusyNotchOpensNothingAndTheOrbOpensItsOwnTab)
{
    paused = true;
    moveTo(kOnNotch);
    clock.advance(HoverTracker::openDelayMs);
    EXPECT_EQ(opens, 0);

    paused = false;
    side = QRectF(830, -1, 36, 39);
    moveTo(QPointF(840, 12)); // over the orb, outside the notch's own rectangle
    clock.advance(HoverTracker::openDelayMs);
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(openedOnSide);
}

TEST_F(HoverTrackerTest, LeavingTheOpenPanelClosesItAfterTheDelayUnlessThePointerComesBack)
{
    struct Case
    {
        QPointF outside;
        bool closes;
    };
    // The right edge of the panel is x = 1094; within 6 points counts as inside.
    const Case cases[] = {
        {QPointF(1094 + 5, 100), false},
        {QPointF(1094 + 6.5, 100), true},
        {QPointF(720, 260 + 5.5), false},
        {QPointF(720, 260 + 7), true},
        {QPointF(346 - 6, 100), false},
        {QPointF(346 - 7, 100), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.outside.x() << "," << c.outside.y());
        closes = 0;
        openNow();
        moveTo(QPointF(720, 100));
        moveTo(c.outside);
        clock.advance(HoverTracker::closeDelayMs);
        EXPECT_EQ(open, !c.closes);
        if (open) {
            tracker->closed();
            open = false;
        }
    }

    openNow();
    moveTo(kFarAway);
    clock.advance(200);
    moveTo(QPointF(720, 100));
    clock.advance(1000);
    EXPECT_TRUE(open);
    EXPECT_FALSE(tracker->isClosingPending());
}

// A pointer that jumps (a warp) reports no movement: a press outside tells where it went, and a
// closing looks at the pointer once more before it closes.
TEST_F(HoverTrackerTest, APressOutsideClosesAndAClosingLooksAtThePointerFirst)
{
    openNow();
    moveTo(QPointF(720, 100));
    pointer = kFarAway; // jumped there, unheard
    tracker->leftButtonPressed(kFarAway);
    EXPECT_TRUE(open);
    clock.advance(HoverTracker::closeDelayMs);
    EXPECT_FALSE(open) << "a press outside the open panel closes it";

    // A press inside keeps it open and takes back a pending closing.
    openNow();
    moveTo(kFarAway);
    pointer = QPointF(720, 100);
    tracker->leftButtonPressed(pointer);
    clock.advance(1000);
    EXPECT_TRUE(open);

    // Out and back in again without a movement heard: the pointer is inside when the delay ends.
    moveTo(kFarAway);
    pointer = QPointF(1094 + 5, 100);
    clock.advance(HoverTracker::closeDelayMs);
    EXPECT_TRUE(open);
    EXPECT_FALSE(tracker->isClosingPending());
    moveTo(kFarAway);
    clock.advance(HoverTracker::closeDelayMs);
    EXPECT_FALSE(open);

    // A held panel stays open whatever is pressed.
    held = true;
    openNow();
    tracker->leftButtonPressed(kFarAway);
    clock.advance(1000);
    EXPECT_TRUE(open);
}

TEST_F(HoverTrackerTest, ANotchOpenedFromElsewhereStaysUntilThePointerHasVisitedIt)
{
    pointer = kFarAway;
    openNow(true);
    EXPECT_TRUE(tracker->heldUntilVisit());
    moveTo(QPointF(100, 600));
    clock.advance(5000);
    EXPECT_TRUE(open);

    moveTo(QPointF(720, 100));
    EXPECT_FALSE(tracker->heldUntilVisit());
    moveTo(kFarAway);
    clock.advance(HoverTracker::closeDelayMs);
    EXPECT_FALSE(open);

    // A click outside ends the hold at once; a click inside does not.
    pointer = kFarAway;
    openNow(true);
    tracker->leftButtonPressed(QPointF(720, 100));
    EXPECT_TRUE(open);
    tracker->leftButtonPressed(kFarAway);
    EXPECT_FALSE(open);

    // Held with the pointer already inside: there is nothing to wait for.
    pointer = QPointF(720, 100);
    openNow(true);
    EXPECT_FALSE(tracker->heldUntilVisit());
}

TEST_F(HoverTrackerTest, AMenuKeepsThePanelOpenAndItsEndClosesItWhenThePointerIsOut)
{
    openNow();
    moveTo(kFarAway);
    clock.advance(100);
    tracker->menuBegan(); // the pending closing goes
    clock.advance(1000);
    moveTo(QPointF(720, 900));
    clock.advance(1000);
    EXPECT_TRUE(open);

    tracker->menuBegan();
    tracker->menuEnded();
    clock.advance(1000);
    EXPECT_TRUE(open) << "one menu is still open";
    tracker->menuEnded();
    clock.advance(HoverTracker::closeDelayMs - 1);
    EXPECT_TRUE(open);
    clock.advance(1);
    EXPECT_FALSE(open);

    // Ending with the pointer inside schedules nothing; an extra end never counts below zero.
    openNow();
    pointer = QPointF(720, 100);
    tracker->menuBegan();
    tracker->menuEnded();
    tracker->menuEnded();
    EXPECT_EQ(tracker->openMenus(), 0);
    clock.advance(1000);
    EXPECT_TRUE(open);
}

TEST_F(HoverTrackerTest, AHeldPanelSchedulesNoClosing)
{
    held = true;
    openNow();
    moveTo(kFarAway);
    clock.advance(1000);
    EXPECT_FALSE(tracker->isClosingPending());
    EXPECT_TRUE(open);
}

TEST_F(HoverTrackerTest, APointerAtRestRunsNoTimerOpenOrClosedAndAMovementAwayCloses)
{
    EXPECT_EQ(clock.pendingCount(), 0);
    moveTo(kOnNotch);
    clock.advance(HoverTracker::openDelayMs);
    ASSERT_TRUE(open);
    EXPECT_EQ(clock.pendingCount(), 0) << "the open panel under a resting pointer schedules nothing";
    moveTo(kOnNotch + QPointF(0, 100));
    clock.advance(5000);
    EXPECT_TRUE(open);
    EXPECT_EQ(clock.pendingCount(), 0) << "nor after a movement inside it";

    // The desktop reports the movement away; the closing is the one timer.
    moveTo(kFarAway);
    EXPECT_TRUE(tracker->isClosingPending());
    EXPECT_EQ(clock.pendingCount(), 1);
    clock.advance(HoverTracker::closeDelayMs);
    EXPECT_FALSE(open);
    EXPECT_EQ(clock.pendingCount(), 0) << "a closed, idle notch schedules nothing";
}

TEST_F(HoverTrackerTest, APointerRestingOutsideAPanelWhoseHoldEndsDoesNotCloseItUntilItMoves)
{
    held = true;
    openNow();
    moveTo(kFarAway);
    clock.advance(1000);
    held = false;
    clock.advance(1000);
    EXPECT_TRUE(open);
    moveTo(kFarAway + QPointF(1, 0));
    clock.advance(HoverTracker::closeDelayMs);
    EXPECT_FALSE(open);
}

TEST_F(HoverTrackerTest, TheHoverAreaJoinsTheOrb)
{
    EXPECT_EQ(tracker->hoverArea(), kHover);
    side = QRectF(830, -1, 36, 39);
    EXPECT_EQ(tracker->hoverArea(), kHover.united(*side));
}

} // namespace
