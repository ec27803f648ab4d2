#include "ambient/PetRoom.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr uint32_t kStar = 0xffe2fcffu;
constexpr uint32_t kFrame = 0xff2a2a2eu;

TEST(PetRoomWindowTest, TheFrameBarsAndSill)
{
    PixelCanvas canvas(60, 50);
    const QRect glass = PetRoom::paintWindow(canvas, 10, 5, 44, 40, PetDaylight::day, false);
    EXPECT_EQ(glass, QRect(10, 6, 40, 38));
    EXPECT_EQ(canvas.pixel(9, 5), kFrame);
    EXPECT_EQ(canvas.pixel(50, 30), kFrame);
    EXPECT_EQ(canvas.pixel(8, 30), 0u);
    EXPECT_EQ(canvas.pixel(30, 20), kFrame) << "the upright bar";
    EXPECT_EQ(canvas.pixel(15, 6 + 38 / 3), kFrame) << "the cross bar";
    EXPECT_NE(canvas.pixel(15, 7 + 38 / 3), kFrame);
    EXPECT_EQ(canvas.pixel(9, 44), 0xff1c1c1eu);
    EXPECT_EQ(canvas.pixel(50, 44), 0xff1c1c1eu);
}

TEST(PetRoomWindowTest, TheSkyChangesBandAtTheGivenRows)
{
    // A 40 x 30 glass: o = 18, the bands change at rows 5, 9 and 14, each first row dithered.
    const uint32_t stops[] = {0xffe4a668u, 0xffeeba84u, 0xfff4d0a6u, 0xfffae6ccu};
    PixelCanvas canvas(50, 40);
    PetRoom::paintView(canvas, 3, 2, 40, 30, PetDaylight::day, false);
    // Above the hills and the tallest trees.
    for (int i = 0; i <= 15; ++i) {
        const int band = i < 5 ? 0 : i < 9 ? 1 : i < 14 ? 2 : 3;
        const bool first = i == 5 || i == 9 || i == 14;
        for (const int column : {0, 1}) {
            const bool dithered = first && column == i % 2;
            EXPECT_EQ(canvas.pixel(3 + column, 2 + i), stops[dithered ? band - 1 : band])
                << "row " << i << " column " << column;
        }
    }
}

TEST(PetRoomWindowTest, StarsAtNight)
{
    struct Case
    {
        int width;
        int height;
        int stars;
        int rows;
        bool moonInSight;
    };
    // 40 x 30: 18 stars between rows 0 and 13; 6h < 50 puts them on the top row; w x o < 40
    // has none but still the moon. In low glasses trees and the house cover the moon.
    const Case cases[] = {{40, 30, 18, 14, true}, {40, 8, 4, 1, false}, {6, 10, 0, 1, false}, {3, 20, 0, 1, true}};
    for (const Case &c : cases) {
        PixelCanvas canvas(c.width + 8, c.height + 8);
        const int x = 4, y = 3;
        PetRoom::paintView(canvas, x, y, c.width, c.height, PetDaylight::night, false);
        std::set<std::pair<int, int>> expected;
        PetRoom::Lcg random{3};
        for (int s = 0; s < c.stars; ++s) {
            const uint32_t a = random.next();
            expected.insert({x + int((a >> 16) % uint32_t(c.width)), y + int((a >> 8) % uint32_t(c.rows))});
        }
        int shown = 0;
        for (int row = 0; row < canvas.height(); ++row)
            for (int column = 0; column < canvas.width(); ++column)
                if (canvas.pixel(column, row) == kStar) {
                    EXPECT_TRUE(expected.count({column, row})) << column << "," << row;
                    EXPECT_LT(row, y + c.rows);
                    ++shown;
                }
        EXPECT_EQ(shown > 0, c.stars > 0) << c.width << " x " << c.height;
        if (c.moonInSight) {
            EXPECT_EQ(canvas.pixel(x + 3 * c.width / 4, y + 2), 0xffd6f4fau) << c.width << " x " << c.height;
        }
    }
}

TEST(PetRoomWindowTest, SnowCapsOnlyOnTheHighRidges)
{
    const uint32_t light = 0xfffffcfau;
    const uint32_t hill = 0xffbe9c86u;
    PixelCanvas canvas(50, 40);
    const int x = 3, y = 2, w = 40, h = 30;
    PetRoom::paintView(canvas, x, y, w, h, PetDaylight::day, false);
    const int b = y + 16 * h / 25;
    for (int t = 0; t < w; ++t)
        EXPECT_NE(canvas.pixel(x + t, b), light) << "caps never reach the horizon, column " << t;
    // Column 0 is only 2 high: no cap. Column 27 is by the high ridge's peak, 11 high: a cap
    // of 4 rows and one more on every third column.
    for (int row = b - 2; row <= b; ++row)
        EXPECT_NE(canvas.pixel(x, row), light);
    EXPECT_EQ(canvas.pixel(x, b - 3), 0xfffae6ccu) << "sky above it";
    EXPECT_EQ(canvas.pixel(x + 27, b - 12), 0xffeeba84u) << "the sky's second band";
    for (int row = b - 11; row <= b - 7; ++row)
        EXPECT_EQ(canvas.pixel(x + 27, row), light) << row;
    EXPECT_NE(canvas.pixel(x + 27, b - 6), light);
    // Column 28 has no fifth row of snow; on columns with t mod 7 <= 2 the hill below its top
    // two rows takes the stripe colour (furrows).
    EXPECT_EQ(canvas.pixel(x + 28, b - 8), light);
    EXPECT_EQ(canvas.pixel(x + 28, b - 7), 0xffac8670u);
    EXPECT_EQ(canvas.pixel(x + 26, b - 6), hill);
}

TEST(PetRoomWindowTest, TheThemeAndTimeOfDayOutside)
{
    struct Case
    {
        PetDaylight daylight;
        bool christmas;
        uint32_t ground;
        uint32_t roof;
        bool litWindow;
    };
    const Case cases[] = {
        {PetDaylight::morning, false, 0xff62a476u, 0xff323c82u, false},
        {PetDaylight::day, false, 0xff62a476u, 0xff323c82u, false},
        {PetDaylight::sunset, false, 0xff62a476u, 0xff323c82u, true},
        {PetDaylight::night, false, 0xff62a476u, 0xff323c82u, true},
        {PetDaylight::day, true, 0xfffffbf8u, 0xfffffcfau, false},
        {PetDaylight::night, true, 0xffd0a496u, 0xffdcb2a6u, true},
    };
    const int x = 3, y = 2, w = 40, h = 30;
    for (const Case &c : cases) {
        PixelCanvas canvas(50, 40);
        PetRoom::paintView(canvas, x, y, w, h, c.daylight, c.christmas);
        SCOPED_TRACE(int(c.daylight));
        EXPECT_EQ(canvas.pixel(x, y + h - 1), c.ground);
        // The house stands on the meadow at 4/5 of the width.
        const int hx = x + 4 * w / 5;
        int top = y;
        while (canvas.pixel(hx + 1, top) != 0xff2c3c60u && top < y + h)
            ++top;
        const int h0 = top + 2;
        EXPECT_EQ(canvas.pixel(hx - 1, h0 - 3), c.roof);
        EXPECT_EQ(canvas.pixel(hx + 4, h0 - 3), c.roof);
        EXPECT_EQ(canvas.pixel(hx + 2, h0 - 1), c.litWindow ? 0xff6ed2ffu : 0xff2c3c60u);
        // Snow on the branch tips only at Christmas.
        int whiteTips = 0;
        const uint32_t light = c.christmas ? c.roof : 0;
        for (int row = y + 22; row < y + h; ++row)
            for (int column = x; column < x + w; ++column)
                whiteTips += light && canvas.pixel(column, row) == light;
        EXPECT_EQ(whiteTips > 0, c.christmas);
    }
}

TEST(PetRoomWindowTest, SnowFallsAroundTheBars)
{
    const RoomAmbient snow = PetRoom::snowfall(7, 6, 40, 30);
    EXPECT_EQ(QRect(snow.x, snow.y, snow.width, snow.height), QRect(7, 6, 40, 30));
    EXPECT_EQ(snow.fps, 5);
    ASSERT_EQ(snow.frames.size(), 30u);
    int flakes = 0;
    for (const QImage &image : snow.frames) {
        const PixelCanvas frame = *PixelCanvas::fromImage(image);
        for (int row = 0; row < 30; ++row)
            for (int column = 0; column < 40; ++column) {
                const uint32_t word = frame.pixel(column, row);
                if (word == 0)
                    continue;
                EXPECT_EQ(word, 0xfffffcfau);
                EXPECT_NE(column, 20);
                EXPECT_NE(row, 10);
                ++flakes;
            }
    }
    // 46 flakes, a few hidden behind the bars in each frame.
    EXPECT_GT(flakes, 30 * 35);
    EXPECT_LE(flakes, 30 * 46);
    // Each flake falls one row a frame.
    const PixelCanvas first = *PixelCanvas::fromImage(snow.frames[0]);
    const PixelCanvas second = *PixelCanvas::fromImage(snow.frames[1]);
    int fell = 0;
    for (int row = 0; row < 28; ++row)
        for (int column = 0; column < 40; ++column)
            if (first.pixel(column, row) && row + 1 != 10)
                fell += second.pixel(column, row + 1) != 0 || second.pixel((column + 1) % 40, row + 1) != 0
                    || second.pixel((column + 39) % 40, row + 1) != 0;
    EXPECT_GT(fell, 30);

    const RoomAmbient tiny = PetRoom::snowfall(0, 0, 5, 5);
    ASSERT_EQ(tiny.frames.size(), 5u);
    for (const QImage &image : tiny.frames)
        EXPECT_EQ(*PixelCanvas::fromImage(image), PixelCanvas(5, 5));
    EXPECT_TRUE(PetRoom::snowfall(0, 0, 40, 0).isEmpty());
}

TEST(PetRoomWindowTest, CurtainsFoldAndFlareAtTheHem)
{
    PixelCanvas canvas(50, 45);
    PetRoom::paintCurtains(canvas, 20, 10, 4, 40);
    const auto painted = [&](int row) {
        std::set<int> columns;
        for (int column = 0; column < canvas.width(); ++column)
            if (canvas.pixel(column, row))
                columns.insert(column);
        return columns;
    };
    const auto range = [](int a, int b, std::set<int> into = {}) {
        for (int c = a; c <= b; ++c)
            into.insert(c);
        return into;
    };
    EXPECT_EQ(painted(4), range(11, 38));
    EXPECT_EQ(painted(3), (std::set<int>{11, 38}));
    EXPECT_EQ(painted(20), range(13, 20, range(29, 36)));
    // Hem rows: the left curtain at x - 8 and x - 6 to x + 1, the right from x + n + 6 to x + n - 2.
    EXPECT_EQ(painted(38), range(14, 21, range(28, 36, {12})));
    EXPECT_EQ(painted(41), std::set<int>{});
    // Folds: dark, light, middle, light, shifting one column every nine rows.
    EXPECT_EQ(canvas.pixel(13, 20), 0xffb2c4ceu);
    EXPECT_EQ(canvas.pixel(14, 20), 0xffe2eef4u);
    EXPECT_EQ(canvas.pixel(15, 20), 0xffc6d6deu);
    EXPECT_EQ(canvas.pixel(13, 27), 0xffe2eef4u);
    EXPECT_EQ(canvas.pixel(14, 27), 0xffc6d6deu);

    // Over the glass, and only there, the curtain is sheer over what the room shows.
    PixelCanvas room(50, 45, 0xff646464u);
    PetRoom::paintCurtains(room, 20, 10, 4, 40);
    EXPECT_EQ(room.pixel(20, 20), 0xffb2b9bdu);
    EXPECT_EQ(room.pixel(13, 20), 0xffb2c4ceu);
}

} // namespace
