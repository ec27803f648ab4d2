/*
 * Checks the window arithmetic on plain rectangles, with no window or display involved. A wanted
 * width follows from two flags, fitTeamWindow widens and moves a frame to reach it within the
 * visible area, and keptOnScreen corrects a frame only when it is too wide.
 */
#include "team/TeamWindowFit.h"

#include <gtest/gtest.h>

namespace {

TEST(TeamWindowFitTest, WantedWidths)
{
    // The first flag matters only while the second is on, where it adds 260 to 964; with the
    // second off the width is 760 either way.
    EXPECT_EQ(teamWindowWantedWidth(true, true), 1224);
    EXPECT_EQ(teamWindowWantedWidth(true, false), 760);
    EXPECT_EQ(teamWindowWantedWidth(false, true), 964);
    EXPECT_EQ(teamWindowWantedWidth(false, false), 760);
}

TEST(TeamWindowFitTest, FitsOnWideAndNarrowScreens)
{
    const struct {
        const char *name;
        QRectF frame;
        std::optional<QRectF> visible;
        QRectF fitted;
    } cases[] = {
        // 1440: widened to 1224 and moved left so the right edge stays on screen.
        {"1440", {400, 100, 980, 760}, QRectF(0, 0, 1440, 870), {216, 100, 1224, 760}},
        {"1440 room to the right", {100, 100, 980, 760}, QRectF(0, 0, 1440, 870), {100, 100, 1224, 760}},
        // 1024: exactly the visible width, from its left edge.
        {"1024", {30, 50, 980, 760}, QRectF(0, 25, 1024, 740), {0, 50, 1024, 760}},
        {"wide enough", {10, 10, 1300, 700}, QRectF(0, 0, 1440, 870), {10, 10, 1300, 700}},
        {"wider than the screen", {0, 10, 1500, 700}, QRectF(0, 0, 1440, 870), {0, 10, 1440, 700}},
        {"no screen", {0, 0, 980, 760}, std::nullopt, {0, 0, 1224, 760}},
    };
    // A frame already wider than wanted is not shrunk unless the screen is narrower still. Height
    // and top edge stay as given, even where 760 exceeds the visible 740.
    for (const auto &c : cases)
        EXPECT_EQ(fitTeamWindow(c.frame, 0, true, true, c.visible), c.fitted) << c.name;
    // The decoration is added to the wanted content width.
    EXPECT_EQ(fitTeamWindow({0, 0, 980, 760}, 10, true, true, QRectF(0, 0, 1440, 870)).width(), 1234);
}

TEST(TeamWindowFitTest, KeptOnScreenAndInspectorBound)
{
    // No value means that nothing needs to change. An excess of 0.4 is tolerated, so a rounding
    // difference doesn't trigger a resize.
    EXPECT_EQ(keptOnScreen({50, 5, 1440.4, 700}, QRectF(0, 0, 1440, 870)), std::nullopt);
    EXPECT_EQ(keptOnScreen({50, 5, 1500, 700}, QRectF(0, 0, 1440, 870)), QRectF(0, 5, 1440, 700));
    EXPECT_EQ(keptOnScreen({50, 5, 1500, 700}, std::nullopt), std::nullopt);
    // The bound is no fixed share of the window: it is about 27 % at 1440, 33 % at 1024 and 37 %
    // at 3000.
    EXPECT_EQ(inspectorMaxWidth(1440), 384);
    EXPECT_EQ(inspectorMaxWidth(1024), 340);
    EXPECT_EQ(inspectorMaxWidth(3000), 1100);
}

} // namespace
