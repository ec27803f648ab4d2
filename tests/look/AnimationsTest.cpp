/*
 * Checks spring curves against the closed form of a damped oscillator and against the easing
 * curves built from them, then the plain ease-out Bézier. Positions run from 0 at the start to 1
 * at the target. Times go in as seconds but durations come out as whole milliseconds, hence the
 * divisions by 1000.
 */
#include "look/Animations.h"

#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SpringCurveTest, NotchSpringOvershootsSlightlyAndSettles)
{
    const SpringCurve &spring = notchSpring();
    EXPECT_DOUBLE_EQ(spring.response(), 0.38);
    EXPECT_DOUBLE_EQ(spring.dampingFraction(), 0.82);
    EXPECT_EQ(&notchSpring(), &spring) << "made once";

    EXPECT_DOUBLE_EQ(spring.value(0), 0);
    EXPECT_DOUBLE_EQ(spring.velocity(0), 0);

    // An underdamped spring peaks once per half damped period, by exp(−ζπ / √(1 − ζ²)).
    const double w0 = 2 * M_PI / 0.38;
    // The damped frequency is about 9.46 rad/s, so the peak comes after about 0.332 s and goes
    // about 1.1 % past the target.
    const double wd = w0 * std::sqrt(1 - 0.82 * 0.82);
    const double peakTime = M_PI / wd;
    const double overshoot = std::exp(-0.82 * M_PI / std::sqrt(1 - 0.82 * 0.82));
    EXPECT_NEAR(spring.value(peakTime), 1 + overshoot, 1e-9);
    EXPECT_NEAR(spring.velocity(peakTime), 0, 1e-9);
    EXPECT_GT(spring.value(peakTime), spring.value(peakTime - 0.01));
    EXPECT_GT(spring.value(peakTime), spring.value(peakTime + 0.01));

    const int duration = spring.durationMs();
    EXPECT_GT(duration, 400);
    EXPECT_LT(duration, 700);
    // Two more seconds of samples catch a later swing that leaves the band of 0.001; the check one
    // millisecond before the end shows that the duration is no longer than needed.
    for (int ms = duration; ms < duration + 2000; ms += 7)
        EXPECT_LE(std::abs(1 - spring.value(ms / 1000.0)), 0.001) << ms;
    EXPECT_GT(std::abs(1 - spring.value((duration - 1) / 1000.0)), 0.001);
}

TEST(SpringCurveTest, EasingCurveFollowsTheSpringOverItsDuration)
{
    for (const SpringCurve &spring :
         {notchSpring(), SpringCurve(0.5, 0.5), SpringCurve(0.3, 1.0), SpringCurve(0.4, 1.6)}) {
        SCOPED_TRACE(testing::Message() << spring.response() << " " << spring.dampingFraction());
        const QEasingCurve &curve = spring.easingCurve();
        const double total = spring.durationMs() / 1000.0;
        for (int i = 0; i <= 50; ++i) {
            const double progress = i / 50.0;
            EXPECT_NEAR(curve.valueForProgress(progress), spring.value(progress * total), 0.003)
                << progress;
        }
        // The end is held much tighter than the samples: a spring may still be almost 0.001 off
        // when its duration ends, and an animation must not stop beside its end value.
        EXPECT_NEAR(curve.valueForProgress(1), 1, 1e-9);
    }
}

TEST(SpringCurveTest, DampingDecidesWhetherItOvershoots)
{
    const SpringCurve critical(0.3, 1.0);
    const SpringCurve over(0.3, 2.0);
    const SpringCurve bouncy(0.3, 0.3);
    double maxCritical = 0, maxOver = 0, maxBouncy = 0;
    // Below the starting position 0, so the first sample passes.
    double previous = -1;
    for (int ms = 0; ms <= 3000; ++ms) {
        const double t = ms / 1000.0;
        maxCritical = std::max(maxCritical, critical.value(t));
        maxOver = std::max(maxOver, over.value(t));
        maxBouncy = std::max(maxBouncy, bouncy.value(t));
        EXPECT_GE(over.value(t), previous) << "an overdamped spring only creeps forward";
        previous = over.value(t);
        // The speed is the slope of the position.
        if (ms > 0 && ms % 97 == 0) {
            const double h = 1e-6;
            EXPECT_NEAR(bouncy.velocity(t), (bouncy.value(t + h) - bouncy.value(t - h)) / (2 * h), 1e-3);
            EXPECT_NEAR(over.velocity(t), (over.value(t + h) - over.value(t - h)) / (2 * h), 1e-3);
        }
    }
    EXPECT_LE(maxCritical, 1.0);
    EXPECT_LE(maxOver, 1.0);
    EXPECT_GT(maxBouncy, 1.3);
    EXPECT_GT(over.durationMs(), critical.durationMs());
}

TEST(SpringCurveTest, DrivesAVariantAnimation)
{
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(200.0);
    notchSpring().apply(animation);
    EXPECT_EQ(animation.duration(), notchSpring().durationMs());

    const int half = animation.duration() / 2;
    animation.setCurrentTime(half);
    // The easing tolerance of 0.003, scaled to the range of 200, gives 0.6.
    EXPECT_NEAR(animation.currentValue().toDouble(), 200 * notchSpring().value(half / 1000.0), 0.6);
    animation.setCurrentTime(animation.duration());
    EXPECT_NEAR(animation.currentValue().toDouble(), 200, 1e-9);

    // A response of 0 would mean an infinite frequency; such a spring has no duration and stands
    // at its target at once.
    const SpringCurve instant(0, 0.8);
    EXPECT_EQ(instant.durationMs(), 0);
    EXPECT_DOUBLE_EQ(instant.value(0.1), 1);
}

TEST(EaseOutTest, IsTheStandardEaseOutBezier)
{
    const QEasingCurve curve = easeOutCurve();
    // Points of the Bézier (0,0) (0,0) (0.58,1) (1,1) at parameters s.
    for (double s = 0; s <= 1.0001; s += 0.1) {
        // With both first control points at 0, only two terms remain. For s = 0.5, x is 0.2175 +
        // 0.125 = 0.3425 and y is 0.375 + 0.125 = 0.5.
        const double u = 1 - s;
        const double x = 3 * u * s * s * 0.58 + s * s * s;
        const double y = 3 * u * s * s + s * s * s;
        EXPECT_NEAR(curve.valueForProgress(x), y, 1e-3) << s;
    }
}

} // namespace
