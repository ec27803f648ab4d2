/*
 * Builds pet scripts for different paths and checks their timeline: frame durations, the Key lists
 * for position and facing, the start position and the total clock. forPath covers a pet that sits
 * on an empty path, one that paces a lane and one that roams a span, while walkTo is called
 * directly to pin down the frame count of a single walk. The last test passes in a renderer that
 * fails once, to show that a missing image does not shift the timeline.
 */
#include "ambient/NotchPetScript.h"

#include <gtest/gtest.h>

namespace {

using Key = NotchPetScript::Key;

std::vector<double> durations(const NotchPetScript &script)
{
    // Rounding to hundredths removes small floating-point errors, so whole lists can be compared
    // exactly with literals such as 1.4.
    std::vector<double> out;
    for (const auto &frame : script.frames)
        out.push_back(std::round(frame.duration * 100) / 100);
    return out;
}

TEST(NotchPetScriptTest, TheSittingPetSitsAndSleepsFor38Seconds)
{
    const auto script = NotchPetScript::forPath(PetKind::cat, 0, 1, {}, 15, {});
    EXPECT_EQ(script.start, 15);
    EXPECT_EQ(script.turns, (std::vector<Key>{{0, 1}}));
    // The times add up in groups of 8 + 14 + 6 + 10 = 38 seconds. The frame that closes a group is
    // cut to fit: 8 - 2 * 3.3 = 1.4, and 6 - 3.3 - 1.5 = 1.2.
    const std::vector<double> expected{1.5, 1.5, 0.3, 1.5, 1.5, 0.3, 1.4, 1.4, 1.4, 1.4, 1.4, 1.4, 1.4, 1.4,
                                       1.4, 1.4, 1.4, 1.5, 1.5, 0.3, 1.5, 1.2, 1.4, 1.4, 1.4, 1.4, 1.4, 1.4,
                                       1.4, 0.2};
    EXPECT_EQ(durations(script), expected);
    EXPECT_NEAR(script.clock, 38, 1e-9);
    for (const Key &place : script.places)
        EXPECT_EQ(place.value, 15);
}

TEST(NotchPetScriptTest, ALoneLanePetPacesAndNapsFor36Seconds)
{
    const auto script = NotchPetScript::forPath(PetKind::cat, 0, 1, {NotchPetPath::Kind::lane}, 18, {});
    EXPECT_EQ(script.start, 7);
    // Two keys with the same value hold the pet still and two different ones move it: 7 to 23
    // takes 0.75 s, then it stays at 23 for 9 s, until 9.75.
    const std::vector<Key> places{{0, 7},     {0.75, 23},  {0.75, 23},  {9.75, 23},  {9.75, 23},
                                  {10.25, 13}, {10.25, 13}, {16.25, 13}, {16.25, 13}, {16.75, 18},
                                  {16.75, 18}, {32.75, 18}, {32.75, 18}, {35.75, 18}, {35.75, 18},
                                  {36.25, 13}};
    ASSERT_EQ(script.places.size(), places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_NEAR(script.places[i].time, places[i].time, 1e-9) << i;
        EXPECT_EQ(script.places[i].value, places[i].value) << i;
    }
    // A turn falls on the moment a walk the other way begins, such as -1 at 9.75, when the pet
    // leaves 23 for 13.
    const std::vector<Key> turns{{0, 1}, {9.75, -1}, {16.25, 1}, {35.75, -1}};
    ASSERT_EQ(script.turns.size(), turns.size());
    for (size_t i = 0; i < turns.size(); ++i) {
        EXPECT_NEAR(script.turns[i].time, turns[i].time, 1e-9);
        EXPECT_EQ(script.turns[i].value, turns[i].value);
    }
    EXPECT_NEAR(script.clock, 36.25, 1e-9);

    const auto dog = NotchPetScript::forPath(PetKind::dog, 1, 2, {NotchPetPath::Kind::lane}, 29, {});
    EXPECT_EQ(dog.start, 29) << "the second pet sits at the middle first";
    EXPECT_NEAR(dog.clock, 39.25, 1e-9);
    // Two pets share the lane around centres 11 to either side of 29, so 18 and 40.
    EXPECT_EQ(dog.places[2].value, 40 - 11);
    EXPECT_EQ(NotchPetScript::forPath(PetKind::cat, 0, 2, {NotchPetPath::Kind::lane}, 29, {}).start, 18 - 11);
}

TEST(NotchPetScriptTest, WalksTakeAtLeastTwoFramesAndRoamsCrossTheBar)
{
    struct Case
    {
        double distance;
        size_t frames;
    };
    // A distance of 16 takes 3 frames, which matches the 0.75 s walk from 7 to 23 above. A walk of
    // no distance must add neither frames nor keys.
    for (const Case c : {Case{5, 2}, {10, 2}, {16, 3}, {0, 0}}) {
        NotchPetScript script(PetKind::cat, 100);
        script.walkTo(100 + c.distance);
        EXPECT_EQ(script.frames.size(), c.frames) << c.distance;
        if (c.distance == 0) {
            EXPECT_TRUE(script.places.empty());
            EXPECT_TRUE(script.turns.empty());
        }
    }
    // The callback picks the end to start from: false gives 18 + 18 = 36, true gives 282 - 18 =
    // 264.
    const auto roam = NotchPetScript::forPath(PetKind::cat, 0, 1, NotchPetPath::roam(18, 282), 150, [] { return false; });
    EXPECT_EQ(roam.start, 36);
    EXPECT_NEAR(roam.clock, 81.5, 1e-9);
    const auto still = NotchPetScript::forPath(PetKind::cat, 0, 1, NotchPetPath::roam(100, 100), 150, {});
    EXPECT_EQ(still.start, 82);
    EXPECT_NEAR(still.clock, 57.5, 1e-9);
    const auto swapped = NotchPetScript::forPath(PetKind::cat, 0, 1, NotchPetPath::roam(18, 282), 150, [] { return true; });
    EXPECT_EQ(swapped.start, 282 - 18);
}

TEST(NotchPetScriptTest, AFrameThatFailsKeepsItsTimeAndHoldsThePreviousImage)
{
    int calls = 0;
    const auto flaky = [&](PetKind kind, const PetPose &pose, int phase, bool blink) {
        return ++calls == 2 ? QImage() : renderPetFrame(kind, pose, phase, blink);
    };
    const auto script = NotchPetScript::forPath(PetKind::dog, 0, 1, {}, 15, {}, flaky);
    ASSERT_EQ(script.frames.size(), 30u);
    EXPECT_EQ(script.frames[1].duration, 1.5);
    EXPECT_FALSE(script.frames[1].image.isNull());
    EXPECT_EQ(script.frames[1].image, script.frames[0].image);
    // Frame 1 runs from 1.5 to 3.0 and frame 3 starts at 3.3, so both lookups depend on the failed
    // frame keeping its full 1.5 s.
    EXPECT_EQ(script.frameAt(1.6), &script.frames[1]);
    EXPECT_EQ(script.frameAt(3.4), &script.frames[3]) << "later frames stay on their times";
    EXPECT_EQ(script.frameAt(38 + 0.1), &script.frames[0]) << "it loops";
    EXPECT_EQ(script.frames[0].image.size(), QSize(40, 30));
}

} // namespace
