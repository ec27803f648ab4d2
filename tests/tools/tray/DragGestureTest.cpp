/*
 * Feeds presses, moves and releases to the tray's drag gesture and checks the one action each
 * returns, then checks where the icons of a drag are placed. No window or real mouse event is
 * needed, as the gesture takes plain points and click counts.
 */
#include "tools/tray/DragGesture.h"

#include <gtest/gtest.h>

namespace {

using Action = DragGesture::Action;

TEST(DragGesture, ClicksDoubleClicksAndDrags)
{
    struct Step
    {
        enum { press, move, release } kind;
        QPointF at;
        int clicks;
        Action expected;
    };
    struct Case
    {
        const char *what;
        QList<Step> steps;
    };
    // The limit is a distance above 4: from x 10, moving to 14 is still a click, while 15 starts a
    // drag. The drag is reported once, so the later move to 30 gives none.
    const QList<Case> cases{
        {"a wiggle of 3 points is a click",
         {{Step::press, {10, 10}, 1, Action::none}, {Step::move, {13, 10}, 0, Action::none},
          {Step::release, {}, 1, Action::click}}},
        {"exactly 4 points is still a click",
         {{Step::press, {10, 10}, 1, Action::none}, {Step::move, {14, 10}, 0, Action::none},
          {Step::release, {}, 1, Action::click}}},
        {"5 points drags and the release is no click",
         {{Step::press, {10, 10}, 1, Action::none}, {Step::move, {15, 10}, 0, Action::drag},
          {Step::move, {30, 10}, 0, Action::none}, {Step::release, {}, 1, Action::none}}},
        {"a double-click clicks once and opens once",
         {{Step::press, {10, 10}, 1, Action::none}, {Step::release, {}, 1, Action::click},
          {Step::press, {10, 10}, 2, Action::open}, {Step::release, {}, 2, Action::none}}},
        {"a move without a press does nothing", {{Step::move, {50, 50}, 0, Action::none}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DragGesture gesture;
        for (const Step &s : c.steps) {
            const Action got = s.kind == Step::press  ? gesture.press(s.at, s.clicks)
                             : s.kind == Step::move   ? gesture.move(s.at)
                                                      : gesture.release(s.clicks);
            EXPECT_EQ(got, s.expected);
        }
    }
}

TEST(DragGesture, SevenIconsFanOutUpToTheFifth)
{
    // The first 48-point square is centred on the pointer: 100 - 24 = 76. Each further one shifts
    // by 4, up to the fifth at 76 + 4 * 4 = 92; the rest lie on top of it.
    const QList<QRectF> frames = DragGesture::iconFrames({100, 100}, 7);
    ASSERT_EQ(frames.size(), 7);
    EXPECT_EQ(frames[0], QRectF(76, 76, 48, 48));
    EXPECT_EQ(frames[1].topLeft(), QPointF(80, 80));
    EXPECT_EQ(frames[4].topLeft(), QPointF(92, 92));
    EXPECT_EQ(frames[5], frames[4]);
    EXPECT_EQ(frames[6], frames[4]);
}

} // namespace
