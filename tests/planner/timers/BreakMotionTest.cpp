#include "planner/timers/BreakMotion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(BreakMotion, RingFillsTheBreakScreenFrameAboveItsLabels)
{
    const BreathRingLayout layout = breathRingLayout({340, 380});
    EXPECT_EQ(layout.ring, QRectF(0, 2, 340, 340)) << "340 wide, its bottom 38 points above the frame's bottom";
    EXPECT_EQ(layout.labels, QRectF(0, 358, 340, 22));

    const BreathRingLayout wide = breathRingLayout({600, 238});
    EXPECT_EQ(wide.ring, QRectF(200, 0, 200, 200)) << "the height less the label band and gap decides";
    EXPECT_EQ(breathRingLayout({100, 20}).ring.width(), 0) << "too low: no ring";
}

TEST(BreakMotion, RingGrowsForFourSecondsAndShrinksForSix)
{
    EXPECT_NEAR(breathScale(0), 0.84, 1e-9);
    EXPECT_NEAR(breathScale(4), 1.0, 1e-9);
    EXPECT_NEAR(breathScale(10), 0.84, 1e-9);
    EXPECT_NEAR(breathScale(14), 1.0, 1e-9) << "it repeats every ten seconds";
    for (double t = 0; t < 4; t += 0.25)
        EXPECT_LE(breathScale(t), breathScale(t + 0.25)) << t;
    for (double t = 4; t < 9.75; t += 0.25)
        EXPECT_GE(breathScale(t), breathScale(t + 0.25)) << t;
    // Eased: slow near the turns, fast in the middle.
    EXPECT_LT(breathScale(0.2) - breathScale(0), breathScale(2.1) - breathScale(1.9));
}

TEST(BreakMotion, LabelsShowInStepWithTheRing)
{
    struct Case
    {
        double t;
        double in;
        double out;
    };
    const Case cases[] = {{0, 0, 0}, {0.2, 0.5, 0}, {2, 1, 0}, {3.8, 0.5, 0}, {4.2, 0, 0.5},
                          {7, 0, 1}, {9.8, 0, 0.5}, {12, 1, 0}};
    for (const Case &c : cases) {
        EXPECT_NEAR(breatheInOpacity(c.t), c.in, 1e-9) << c.t;
        EXPECT_NEAR(breatheOutOpacity(c.t), c.out, 1e-9) << c.t;
    }
}

TEST(BreakMotion, GlowsDriftAtAnEvenPaceRoundTheirEllipses)
{
    const QSizeF size{1000, 600};
    // Glow 0 starts at the rightmost point of its ellipse (x 0.05–0.55, y 0.10–0.55 from the
    // bottom), then moves upwards.
    const QPointF begin = flowGlowCentre(0, 0, size);
    EXPECT_NEAR(begin.x(), 550, 1e-6);
    EXPECT_NEAR(begin.y(), 600 - 0.325 * 600, 1e-6);
    EXPECT_LT(flowGlowCentre(0, 1, size).y(), begin.y());
    // Half a period later it is at the leftmost point; a whole period brings it back.
    EXPECT_NEAR(flowGlowCentre(0, 32, size).x(), 50, 0.5);
    EXPECT_NEAR(flowGlowCentre(0, 64, size).x(), begin.x(), 1e-6);

    // An even pace: equal times cover equal distances.
    auto step = [&](double t) {
        const QPointF a = flowGlowCentre(1, t, size);
        const QPointF b = flowGlowCentre(1, t + 1, size);
        return std::hypot(b.x() - a.x(), b.y() - a.y());
    };
    EXPECT_NEAR(step(0), step(17), 0.05 * step(0));
    EXPECT_NEAR(step(0), step(40), 0.05 * step(0));

    // Each glow starts a quarter of its period further on: glow 1 reaches its ellipse's
    // rightmost point (x 0.9, y 0.6 from the bottom) a quarter period before time 0, and glow 2
    // half a period before.
    const QPointF right1 = flowGlowCentre(1, -82.0 / 4, size);
    EXPECT_NEAR(right1.x(), 900, 1e-6);
    EXPECT_NEAR(right1.y(), 600 - 0.6 * 600, 1e-6);
    EXPECT_NEAR(flowGlowCentre(2, -2 * 96.0 / 4, size).x(), 750, 1e-6);
    EXPECT_GT(std::abs(flowGlowCentre(1, 0, size).x() - 900), 1);

    // A resize makes the ellipses and sizes follow.
    EXPECT_NEAR(flowGlowCentre(0, 0, {500, 300}).x(), 275, 1e-6);
    EXPECT_DOUBLE_EQ(flowGlowRadius(0, size), 1000 * 0.9 / 2);
    EXPECT_DOUBLE_EQ(flowGlowRadius(3, {300, 800}), 800 * 0.7 / 2);
}

TEST(BreakMotion, GlowsBreatheBetweenTwoThirdsAndFull)
{
    EXPECT_DOUBLE_EQ(flowGlowOpacity(0, 0), 0.65);
    EXPECT_DOUBLE_EQ(flowGlowOpacity(0, 16), 1.0);
    EXPECT_DOUBLE_EQ(flowGlowOpacity(0, 32), 0.65);
    EXPECT_DOUBLE_EQ(flowGlowOpacity(0, 8), 0.825);
    EXPECT_DOUBLE_EQ(flowGlowOpacity(2, 24), 1.0);
}

} // namespace
