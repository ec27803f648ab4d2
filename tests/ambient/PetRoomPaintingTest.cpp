#include "ambient/PetRoom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t kRoom = 0xff102030u;

PixelCanvas frameAt(const std::vector<QImage> &frames, size_t i)
{
    return *PixelCanvas::fromImage(frames.at(i));
}

TEST(PetRoomPaintingTest, StampingKeepsTheVisiblePartAndNeverErases)
{
    PixelCanvas room(6, 4, kRoom);
    // A 3 x 2 sprite with a transparent middle, hanging over the right and bottom edges.
    const std::vector<uint32_t> sprite{0xff0000ffu, 0, 0xff00ff00u, 0xffff0000u, 0xff00ffffu, 0xffffffffu};
    PetRoom::stamp(3, 2, sprite, 4, 3, room);
    PixelCanvas expected(6, 4, kRoom);
    expected.setPixel(4, 3, 0xff0000ffu); // (5, 3) stays: the sprite is transparent there
    EXPECT_EQ(room, expected);
    PetRoom::stamp(3, 2, sprite, -1, -1, room);
    expected.setPixel(0, 0, 0xff00ffffu);
    expected.setPixel(1, 0, 0xffffffffu);
    EXPECT_EQ(room, expected);
    EXPECT_EQ(PetRoom::pixelAt(-1, 0, room), 0u);
    EXPECT_EQ(PetRoom::pixelAt(6, 0, room), 0u);
    EXPECT_EQ(PetRoom::pixelAtOffset(3, 2, room, 1, 1), 0xff0000ffu);
    EXPECT_EQ(PetRoom::pixelAtOffset(5, 3, room, 1, 0), 0u);
}

TEST(PetRoomPaintingTest, ShadeAndMix)
{
    struct Case
    {
        uint32_t result;
        uint32_t expected;
    };
    const Case cases[] = {
        {PetRoom::shade(0, 0.8), 0},
        {PetRoom::shade(0x80645032u, 0.8), 0xff504028u},
        {PetRoom::shade(0xff0a0a0au, 0.85), 0xff080808u},
        // A transparent second colour counts as black.
        {PetRoom::mix(0xffc8c8c8u, 0, 0.75), 0xff969696u},
        {PetRoom::mix(0xff0000ffu, 0xffff0000u, 0.75), 0xff3f00bfu},
        {PetRoom::mix(0xffffffffu, 0xff000000u, 1.0), 0xffffffffu},
        // Out of range, each channel stays within its byte.
        {PetRoom::shade(0xff8040c0u, 2.0), 0xffff80ffu},
        {PetRoom::shade(0xff8040c0u, -1.0), 0xff000000u},
        {PetRoom::mix(0xff0000ffu, 0xff000000u, 1.5), 0xff0000ffu},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.result, c.expected) << std::hex << c.expected;
}

TEST(PetRoomPaintingTest, TheDuskTintDimsAndTheGlowsWarm)
{
    const PixelCanvas::Rgb colour{100, 150, 200};
    const QRect glass(10, 5, 20, 10);
    struct Case
    {
        int x;
        int y;
        double light;
        std::vector<PetRoom::Glow> glows;
        PetDaylight daylight;
        PixelCanvas::Rgb expected;
    };
    const double nightBlue = 0.56 + 0.44 * 0.26;
    const Case cases[] = {
        // No glow: every channel x light, blue lifted at night.
        {50, 40, 0.82, {}, PetDaylight::sunset, {82, 123, 164}},
        {50, 40, 0.56, {}, PetDaylight::night, {56, 84, 200 * nightBlue}},
        // Inside the glass nothing changes; its right and bottom edges are outside.
        {10, 5, 0.56, {}, PetDaylight::night, colour},
        {29, 14, 0.56, {}, PetDaylight::night, colour},
        {30, 14, 0.56, {}, PetDaylight::night, {56, 84, 200 * nightBlue}},
        // At the glow itself: full light, warmed.
        {50, 40, 0.56, {{50, 40, 1.0}}, PetDaylight::night, {122, 159, 200}},
        // E = 15 is in the first ring's dither band: x + y even takes 0.67, odd takes 1.
        {65, 41, 0.82, {{50, 41, 1.0}}, PetDaylight::sunset, {100 * (0.82 + 0.18 * 0.67) + 22 * 0.67,
                                                             150 * (0.82 + 0.18 * 0.67) + 9 * 0.67,
                                                             200 * (0.82 + 0.18 * 0.67)}},
        {65, 40, 0.82, {{50, 40, 1.0}}, PetDaylight::sunset, {122, 159, 200}},
        // Pools are wider than tall: 20 columns away is the second ring, 16 rows away (20 after
        // the 1.25 stretch) too.
        {70, 40, 0.82, {{50, 40, 1.0}}, PetDaylight::sunset, {100 * (0.82 + 0.18 * 0.66) + 22 * 0.66,
                                                             150 * (0.82 + 0.18 * 0.66) + 9 * 0.66,
                                                             200 * (0.82 + 0.18 * 0.66)}},
        {50, 56, 0.82, {{50, 40, 1.0}}, PetDaylight::sunset, {100 * (0.82 + 0.18 * 0.66) + 22 * 0.66,
                                                             150 * (0.82 + 0.18 * 0.66) + 9 * 0.66,
                                                             200 * (0.82 + 0.18 * 0.66)}},
        // The reach scales the pool; the strongest glow wins.
        {60, 40, 0.82, {{50, 40, 0.16}}, PetDaylight::sunset, {82, 123, 164}},
        {60, 40, 0.82, {{50, 40, 0.16}, {56, 40, 0.4}}, PetDaylight::sunset, {122, 159, 200}},
    };
    for (const Case &c : cases) {
        const PixelCanvas::Rgb out = PetRoom::tintPixel(c.x, c.y, glass, colour, c.light, c.glows, c.daylight);
        EXPECT_NEAR(out.red, c.expected.red, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(out.green, c.expected.green, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(out.blue, c.expected.blue, 1e-9) << c.x << "," << c.y;
    }
}

TEST(PetRoomPaintingTest, EachLightIsDarkInOneFrameOfThree)
{
    // Three lights apart, over a grey background.
    const std::vector<PetRoom::Light> lights{{2, 2, 0xff0000ffu}, {8, 2, 0xff00ff00u}, {14, 2, 0xffff0000u}};
    const auto grey = [](int, int) { return 0xff808080u; };
    const std::vector<QImage> frames = PetRoom::twinkle(18, 6, lights, grey, 3, false);
    ASSERT_EQ(frames.size(), 3u);
    for (size_t i = 0; i < lights.size(); ++i) {
        int darkFrames = 0;
        for (size_t t = 0; t < frames.size(); ++t) {
            const PixelCanvas frame = frameAt(frames, t);
            const uint32_t centre = frame.pixel(lights[i].x, lights[i].y);
            if (centre == PetRoom::shade(lights[i].color, 0.85)) {
                ++darkFrames;
                EXPECT_EQ(frame.pixel(lights[i].x + 1, lights[i].y), 0u) << "a dark light has no halo";
                EXPECT_EQ((5 * i + t) % 3, 0u);
            } else {
                EXPECT_EQ(centre, 0xffecfcffu);
                EXPECT_EQ(frame.pixel(lights[i].x - 1, lights[i].y), PetRoom::mix(lights[i].color, 0xff808080u, 0.5));
                EXPECT_EQ(frame.pixel(lights[i].x + 2, lights[i].y), PetRoom::mix(lights[i].color, 0xff808080u, 0.18));
                EXPECT_EQ(frame.pixel(lights[i].x, lights[i].y + 1), PetRoom::mix(lights[i].color, 0xff808080u, 0.5));
                EXPECT_EQ(frame.pixel(lights[i].x, lights[i].y + 2), 0u);
            }
        }
        EXPECT_EQ(darkFrames, 1);
    }
    for (size_t t = 0; t < frames.size(); ++t) {
        int dark = 0;
        for (const PetRoom::Light &light : lights)
            dark += frameAt(frames, t).pixel(light.x, light.y) == PetRoom::shade(light.color, 0.85);
        EXPECT_EQ(dark, 1) << "frame " << t;
    }
}

TEST(PetRoomPaintingTest, HalosKeepTheEarlierLightsButCentresOverwrite)
{
    // Both lights are lit in frame 2; the second stands two columns right of the first.
    const std::vector<PetRoom::Light> lights{{3, 2, 0xff0000ffu}, {5, 2, 0xff00ff00u}};
    const auto background = [](int x, int) { return x <= 1 ? 0u : 0xff808080u; };
    const PixelCanvas frame = frameAt(PetRoom::twinkle(10, 6, lights, background, 3, true), 2);
    // (4, 2) lies in both halos: the first light's stays.
    EXPECT_EQ(frame.pixel(4, 2), PetRoom::mix(0xff0000ffu, 0xff808080u, 0.5));
    // The second light's centre overwrites the first light's outer halo pixel at (5, 2).
    EXPECT_EQ(frame.pixel(5, 2), 0xffecfcffu);
    // Tall lights: the pixel below the centre is the colour, the halo reaches two rows down.
    EXPECT_EQ(frame.pixel(3, 3), 0xff0000ffu);
    EXPECT_EQ(frame.pixel(5, 3), 0xff00ff00u);
    EXPECT_EQ(frame.pixel(3, 4), PetRoom::mix(0xff0000ffu, 0xff808080u, 0.5));
    // Where the background is empty there is no halo.
    EXPECT_EQ(frame.pixel(1, 2), 0u);
    // Out-of-frame lights write nothing and break nothing.
    const std::vector<QImage> edge = PetRoom::twinkle(4, 4, {{-1, 0, 0xff0000ffu}, {4, 4, 0xff0000ffu}},
                                                      background, 1, true);
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_EQ(frameAt(edge, 0).pixel(3, 3), PetRoom::mix(0xff0000ffu, 0xff808080u, 0.22));
    EXPECT_EQ(frameAt(edge, 0).pixel(0, 0), 0u);
}

TEST(PetRoomPaintingTest, CandleFlames)
{
    EXPECT_TRUE(PetRoom::flames({}).isEmpty());
    const RoomAmbient one = PetRoom::flames({QPoint(10, 20)});
    EXPECT_EQ(QRect(one.x, one.y, one.width, one.height), QRect(9, 16, 4, 5));
    EXPECT_EQ(one.fps, 6);
    ASSERT_EQ(one.frames.size(), 3u);
    // In frame pixels the tip (10, 20) is (1, 4): the core above it one column right, the upper
    // flame leaning right in the frame where the phase is 1, a red tip where it is 2.
    struct Expect
    {
        int frame;
        int x;
        int y;
        uint32_t color;
    };
    const Expect pixels[] = {
        {0, 2, 3, 0xffc8faffu}, {0, 2, 2, 0xff50c4ffu}, {0, 2, 1, 0xff50c4ffu}, {0, 2, 0, 0},
        {0, 1, 3, 0xff2878f0u}, {1, 3, 1, 0xff50c4ffu}, {1, 2, 1, 0},           {1, 1, 3, 0},
        {2, 2, 0, 0xff2878f0u}, {2, 1, 3, 0xff2878f0u}, {2, 2, 1, 0xff50c4ffu},
    };
    for (const Expect &e : pixels)
        EXPECT_EQ(frameAt(one.frames, size_t(e.frame)).pixel(e.x, e.y), e.color)
            << "frame " << e.frame << " at " << e.x << "," << e.y;
    // Several tips: one box round all of them.
    const RoomAmbient three = PetRoom::flames(PetRoom::candleTips({{20, 6}, {23, 4}, {5, 5}}, 30));
    EXPECT_EQ(QRect(three.x, three.y, three.width, three.height), QRect(4, 20, 22, 7));
    EXPECT_EQ(PetRoom::candleTips({{20, 6}, {23, 4}}, 30), (PetRoom::Points{{20, 24}, {23, 26}}));
}

} // namespace
