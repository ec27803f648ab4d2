/*
 * Checks the orb's motion arithmetic without opening a window. The static functions are asked
 * directly for a frame rate, a drawable size or a mood's targets, while an OrbMotion instance is
 * stepped by hand with chosen time steps. Its inputs are set between steps and the results read
 * back from uniforms, so the outcome depends on the steps given and not on real time.
 */
#include "ui/assistant/OrbMotion.h"

#include <gtest/gtest.h>

namespace {

TEST(OrbMotionTest, FrameRatesFollowWidthAndMood)
{
    struct Case
    {
        double width;
        SphereMood mood;
        int rate;
    };
    // The pairs at 89 and 90 pin the width boundary: below 90 a resting orb gets 12 and the other
    // moods 24, while at 90 even a resting orb gets 30.
    const Case cases[] = {
        {89, SphereMood::rest, 12},     {89, SphereMood::thinking, 24}, {89, SphereMood::talking, 24},
        {89, SphereMood::asking, 24},   {89, SphereMood::listening, 24}, {90, SphereMood::rest, 30},
        {96, SphereMood::thinking, 30}, {26, SphereMood::rest, 12},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OrbMotion::preferredRate(c.width, c.mood), c.rate) << c.width << " " << int(c.mood);
}

TEST(OrbMotionTest, TheDrawableIsCappedAtTwiceTheSizeAnd640PixelsWide)
{
    // A scale of 3 counts as 2 here, so 200 by 100 becomes 400 by 200.
    EXPECT_EQ(OrbMotion::drawableSize({200, 100}, 3), QSize(400, 200));
    // Twice 400 would be 800, so the cap of 640 decides.
    EXPECT_EQ(OrbMotion::drawableSize({400, 400}, 2), QSize(640, 640));
    EXPECT_EQ(OrbMotion::drawableSize({72, 72}, 1), QSize(72, 72));
    EXPECT_TRUE(OrbMotion::drawableSize({0, 10}, 2).isEmpty());
    OrbMotion motion(0);
    motion.resize({200, 100}, 3);
    EXPECT_FLOAT_EQ(motion.uniforms.resolution, 200);
    EXPECT_FLOAT_EQ(motion.uniforms.aspect, 2);
}

TEST(OrbMotionTest, MoodsSettleOnTheirTargets)
{
    OrbMotion rest(1);
    EXPECT_FLOAT_EQ(rest.uniforms.time, 13);
    rest.setHalo(true);
    EXPECT_FLOAT_EQ(rest.uniforms.scale, 0.74f);
    // 200 steps of 0.05 add up to 10 s, long enough for the easing to come within the tolerance.
    for (int i = 0; i < 200; ++i)
        rest.step(0.05f);
    EXPECT_NEAR(rest.uniforms.glow, 0.2, 1e-3);
    EXPECT_NEAR(rest.uniforms.pulse, 0, 1e-3);

    OrbMotion bare(0);
    for (int i = 0; i < 200; ++i)
        bare.step(0.05f);
    EXPECT_NEAR(bare.uniforms.glow, 0, 1e-6);

    // Listening with no level: pulse 0 and glow 0.4; with full level the glow rises to 0.9.
    OrbMotion listening(0);
    listening.mood = SphereMood::listening;
    for (int i = 0; i < 200; ++i)
        listening.step(0.05f);
    EXPECT_NEAR(listening.uniforms.glow, 0.4, 1e-3);
    EXPECT_NEAR(listening.uniforms.pulse, 0, 1e-3);
    // The level is a callback, so the same instance picks up the new value in its later steps.
    listening.level = [] { return 1.f; };
    for (int i = 0; i < 200; ++i)
        listening.step(0.05f);
    EXPECT_NEAR(listening.uniforms.glow, 0.9, 1e-3);

    // Thinking breathes over 2.6 s: at half a breath the pulse target is at its top.
    EXPECT_NEAR(OrbMotion::moodTargets(SphereMood::thinking, 1.3f, true, 0).pulse, 0.35, 1e-5);
    EXPECT_NEAR(OrbMotion::moodTargets(SphereMood::asking, 0.75f, true, 0).glow, 0.85, 1e-5);
}

TEST(OrbMotionTest, ThePointerAndHoverEaseTowardTheirTargets)
{
    OrbMotion motion(0);
    motion.target = QPointF(1, -1);
    motion.targetHover = 1;
    // A step of no time still moves the pointer 0.06 of the way, whereas hover depends on elapsed
    // time and stays at 0. The next step therefore starts hover from zero and reaches 1 - exp(-5 *
    // 0.1), about 0.39.
    motion.step(0);
    EXPECT_FLOAT_EQ(motion.uniforms.pointer[0], 0.06f);
    EXPECT_FLOAT_EQ(motion.uniforms.pointer[1], -0.06f);
    EXPECT_FLOAT_EQ(motion.uniforms.hoverStrength, 0);
    motion.step(0.1f);
    EXPECT_NEAR(motion.uniforms.hoverStrength, 1 - std::exp(-0.5), 1e-6);
}

} // namespace
