/*
 * Paints light strings, a mantel garland, a Christmas tree and its skirt, and checks them in two
 * layers. The still canvas holds the unlit bulbs and the greenery, while the returned overlay has
 * the lit frames and a box that places them on the canvas. A canvas position therefore becomes a
 * frame position by subtracting the box's corner. Sag, slope and spacing are checked through
 * worked positions, so a change in a painter's formula shows up as a moved pixel.
 */
#include "ambient/PetRoom.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Matches whole colour words, so a blended or shaded variant of the colour is not counted.
int countColour(const PixelCanvas &canvas, uint32_t color)
{
    return int(std::count(canvas.pixels().begin(), canvas.pixels().end(), color));
}

TEST(PetRoomLightsTest, BulbsHangInSaggingLoops)
{
    PixelCanvas canvas(70, 20);
    // The string runs from column 0 to 59 with its ends at row 4, which makes two loops of 30
    // columns. Bulbs start at column 2 and follow every 5.
    const PetRoom::LightString string = PetRoom::paintLightString(canvas, 0, 59, 4, false, {});
    std::vector<int> columns;
    for (const QPoint &bulb : string.bulbs)
        columns.push_back(bulb.x());
    EXPECT_EQ(columns, (std::vector<int>{2, 7, 12, 17, 22, 27, 32, 37, 42, 47, 52, 57}));
    // The wire: row + 0 at columns 0 and 30, row + 4 at 15 and 45.
    for (const auto &[x, y] : {std::pair{0, 4}, {30, 4}, {15, 8}, {45, 8}})
        EXPECT_EQ(canvas.pixel(x, y), 0xff2c3246u) << x;
    // Plain bulbs are two pixels, shown unlit, yellow, coral, sky blue, green from the left.
    const uint32_t palette[] = {0xff64d6ffu, 0xff7082ffu, 0xffe8d47eu, 0xff8ce8aau};
    // The still image has the bulbs at 0.8 of their colour; the overlay supplies the full one.
    for (size_t i = 0; i < string.bulbs.size(); ++i) {
        const QPoint bulb = string.bulbs[i];
        EXPECT_EQ(canvas.pixel(bulb.x(), bulb.y()), PetRoom::shade(palette[i % 4], 0.8));
        EXPECT_EQ(canvas.pixel(bulb.x(), bulb.y() + 1), PetRoom::shade(palette[i % 4], 0.8));
    }
    // A bulb hangs two rows below the wire. At column 2 the sag is 16 * (2/30) * (28/30), rounded
    // to 1, so 4 + 1 + 2 = 7; at column 12 it is 3.84, rounded to 4, which gives 10.
    EXPECT_EQ(string.bulbs[0], QPoint(2, 7));
    EXPECT_EQ(string.bulbs[2], QPoint(12, 10));
    const RoomAmbient &overlay = string.overlay;
    EXPECT_EQ(QRect(overlay.x, overlay.y, overlay.width, overlay.height), QRect(-1, 5, 62, 9));
    EXPECT_EQ(overlay.fps, 1.5);
    ASSERT_EQ(overlay.frames.size(), 3u);
    // In the overlay a lit bulb has its white-hot centre over its own colour.
    const PixelCanvas frame = *PixelCanvas::fromImage(overlay.frames[1]);
    // The box starts at (-1, 5), so the bulb at (2, 7) is frame pixel (3, 2). Frame 1 is one in
    // which this bulb is lit.
    EXPECT_EQ(frame.pixel(2 + 1, 7 - 5), 0xffecfcffu);
    EXPECT_EQ(frame.pixel(2 + 1, 8 - 5), palette[0]);
}

TEST(PetRoomLightsTest, RangesStopTheStringOrOnlyItsBulbs)
{
    PixelCanvas canvas(70, 20);
    // Both ranges cover a bulb column, 12 and 22. Their order matters: the first one cuts the wire
    // too, the later one removes only the bulb.
    const PetRoom::LightString string = PetRoom::paintLightString(canvas, 0, 59, 4, false, {{10, 14}, {20, 24}});
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(canvas.pixel(12, y), 0u) << "the first range has neither string nor bulb";
    std::set<int> columns;
    for (const QPoint &bulb : string.bulbs)
        columns.insert(bulb.x());
    EXPECT_FALSE(columns.count(12));
    EXPECT_FALSE(columns.count(22));
    EXPECT_TRUE(columns.count(17));
    const int sag = int(std::round(16 * (22 / 30.0) * (1 - 22 / 30.0)));
    // The sag at column 22 is 3.13, rounded to 3, so the wire is on row 7 and the missing bulb
    // would have started on row 9.
    EXPECT_EQ(canvas.pixel(22, 4 + sag), 0xff2c3246u) << "a later range keeps the string";
    EXPECT_EQ(canvas.pixel(22, 4 + sag + 2), 0u);

    // No bulb: an empty overlay and no points.
    PixelCanvas none(70, 20);
    const PetRoom::LightString covered = PetRoom::paintLightString(none, 0, 59, 4, false, {{-5, 80}});
    EXPECT_TRUE(covered.overlay.isEmpty());
    EXPECT_TRUE(covered.bulbs.empty());
    // Compared before the canvas is used again, because the next string may still draw wire in its
    // two columns.
    EXPECT_EQ(none, PixelCanvas(70, 20));
    // Columns 0 and 1 end before the first bulb position, column 2.
    const PetRoom::LightString shortString = PetRoom::paintLightString(none, 0, 1, 4, false, {});
    EXPECT_TRUE(shortString.overlay.isEmpty());
    EXPECT_TRUE(shortString.bulbs.empty());
}

TEST(PetRoomLightsTest, TheChristmasStringIsAPineGarlandWithWarmBulbs)
{
    PixelCanvas canvas(70, 20);
    const PetRoom::LightString string = PetRoom::paintLightString(canvas, 0, 59, 4, true, {});
    const uint32_t warm[] = {0xff8ce0ffu, 0xffcef6ffu, 0xff6eceffu};
    for (size_t i = 0; i < string.bulbs.size(); ++i) {
        const QPoint bulb = string.bulbs[i];
        EXPECT_EQ(canvas.pixel(bulb.x(), bulb.y()), PetRoom::shade(warm[i % 3], 0.8));
        // A warm bulb is one pixel tall where a plain one is two.
        EXPECT_NE(canvas.pixel(bulb.x(), bulb.y() + 1), PetRoom::shade(warm[i % 3], 0.8));
    }
    // Column 0 has no sag, so the garland's middle is on row 4 itself.
    EXPECT_EQ(canvas.pixel(0, 4), 0xff3e6028u);
    EXPECT_EQ(canvas.pixel(0, 5), 0xff508446u) << "every third column lighter below";
    EXPECT_EQ(canvas.pixel(0, 3), 0xff3e6028u) << "even columns are thicker";
    EXPECT_EQ(canvas.pixel(1, 3), 0u);
    // A berry on columns with x mod 9 = 4.
    const int sag = int(std::round(16 * (4 / 30.0) * (26 / 30.0)));
    // The sag is 1.85, rounded to 2, which puts the berry on row 8. Column 4 has no bulb that
    // could cover it.
    EXPECT_EQ(canvas.pixel(4, 4 + sag + 2), 0xff2e24ccu);
    // The box is one row shorter than the plain string's.
    EXPECT_EQ(string.overlay.height, 9 - 1);
}

TEST(PetRoomLightsTest, TheMantelGarland)
{
    PixelCanvas canvas(40, 20);
    // Twenty columns from 10 end at 29, and the garland reaches two further on each side: 8 and 31
    // are painted, 7 and 32 are not.
    PetRoom::paintGarland(canvas, 10, 20, 5);
    struct Case
    {
        int x;
        int y;
        uint32_t color;
    };
    // Columns 10 and 17 both leave 3 when divided by 7, yet the first bauble is red and the next
    // gold.
    const Case cases[] = {
        {8, 7, 0xff42682cu},  {8, 8, 0xff42682cu},  {8, 6, 0u},           // steps down left of x
        {10, 6, 0xff42682cu}, {10, 8, 0xff3028ceu}, {12, 7, 0xff548c4cu}, // a red bauble on 10
        {14, 7, 0xff42682cu}, {17, 8, 0xff50c4f0u}, {31, 7, 0xff42682cu}, // gold where x mod 7 = 3
        {32, 7, 0u},          {7, 7, 0u},
    };
    for (const Case &c : cases)
        EXPECT_EQ(canvas.pixel(c.x, c.y), c.color) << c.x << "," << c.y;
}

TEST(PetRoomLightsTest, TheTreeItsStarBaublesAndTinsel)
{
    // 40 x 60: five strands from rows 8, 17, 27, 37 and 47, sloping down a row every 4 columns.
    const int x = 10, base = 70, width = 40, height = 60;
    PixelCanvas canvas(70, 80);
    const PetRoom::Tree tree = PetRoom::paintTree(canvas, x, width, height, base);
    EXPECT_EQ(tree.top, base - height);
    // The outline adds a column on each side, so the sprite starts at x - 1 = 9. Its middle is d =
    // 42 / 2 = 21, canvas column 30.
    const int left = x - 1, top = base - height, d = (width + 2) / 2;
    // One column right of the middle is 22 columns in, and 22 / 4 rounds down to 5 rows of slope.
    for (const int r0 : {8, 17, 27, 37, 47})
        EXPECT_EQ(canvas.pixel(left + d + 1, top + r0 + 5), 0xff60a4c8u) << r0;
    // The star: rows 0 to 4, its last row five wide, its centre pale.
    EXPECT_EQ(canvas.pixel(left + d, top), 0xff50d4ffu);
    for (int k = -2; k <= 2; ++k)
        EXPECT_EQ(canvas.pixel(left + d + k, top + 4), 0xff50d4ffu) << k;
    EXPECT_EQ(canvas.pixel(left + d - 3, top + 4), 0xff243214u) << "outline";
    EXPECT_EQ(canvas.pixel(left + d, top + 2), 0xffbef6ffu);
    EXPECT_EQ(canvas.pixel(left + d, top - 2), 0u);
    // The trunk under the lowest branches.
    EXPECT_EQ(canvas.pixel(left + d, top + height + 1), 0xff243a5cu);

    const RoomAmbient &overlay = tree.overlay;
    // The box has the same corner as the outlined sprite, so the frame checks below can use d and
    // the star's rows directly.
    EXPECT_EQ(QRect(overlay.x, overlay.y, overlay.width, overlay.height), QRect(left, top, width + 2, height + 2));
    EXPECT_EQ(overlay.fps, 2.5);
    ASSERT_EQ(overlay.frames.size(), 4u);
    for (size_t t = 0; t < 4; ++t) {
        const PixelCanvas frame = *PixelCanvas::fromImage(overlay.frames[t]);
        EXPECT_EQ(frame.pixel(d, 2), t % 2 == 0 ? 0xfff0ffffu : 0xffbef6ffu) << t;
        // Both sides are truth values, so odd frames must leave the pixel above the star's centre
        // empty.
        EXPECT_EQ(frame.pixel(d, 1) != 0, t % 2 == 0) << "the glint only in even frames";
        EXPECT_EQ(frame.pixel(d, 1) == PetRoom::mix(0xffaaf0ffu, 0xff50d4ffu, 0.6), t % 2 == 0);
    }

    // Baubles: six, red and gold by turns, on a tree of fewer than 204 inner points; more on a big one.
    const auto baubles = [](int w, int h) {
        // With x = 1 and the base at h, the outlined tree starts at (0, 0) and its w + 2 by h + 2
        // box just fits, so no bauble is cut off and missed in the count.
        PixelCanvas c(w + 2, h + 2);
        PetRoom::paintTree(c, 1, w, h, h);
        return std::pair{countColour(c, 0xff6e6ef0u), countColour(c, 0xff96e6ffu)};
    };
    // A bauble has one pixel of its counted colour, so three of each makes the six.
    const auto [smallRed, smallGold] = baubles(16, 20);
    EXPECT_EQ(smallRed, 3);
    EXPECT_EQ(smallGold, 3);
    const auto [bigRed, bigGold] = baubles(width, height);
    EXPECT_GT(bigRed + bigGold, 6);
}

TEST(PetRoomLightsTest, TheTreeSkirtAndItsHem)
{
    PixelCanvas canvas(40, 20);
    // The centre is column 20, the widest row is 8 and the half-width is 10, hence columns 10 to
    // 30 there.
    PetRoom::paintTreeSkirt(canvas, 20, 8, 10);
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(canvas.pixel(x, 11) == 0xfff0f6fau, x >= 11 && x <= 29) << "hem " << x;
        EXPECT_EQ(canvas.pixel(x, 8) != 0, x >= 10 && x <= 30) << "widest row " << x;
    }
    EXPECT_EQ(canvas.pixel(20, 6), 0xff3c36c8u);
    // The fur trim dips deepest in the middle.
    EXPECT_EQ(canvas.pixel(20, 12), 0xfff0f6fau);
    EXPECT_EQ(canvas.pixel(21, 12), 0u) << "odd offsets are one pixel deep";
    EXPECT_EQ(canvas.pixel(20, 13), 0u);
    // The trim rises towards the sides: at the edge it covers rows 9 and 10, in the middle rows 11
    // and 12. Offset -10 is even, so it is two pixels deep here as well.
    EXPECT_EQ(canvas.pixel(10, 9), 0xfff0f6fau);
    EXPECT_EQ(canvas.pixel(10, 10), 0xfff0f6fau);
    EXPECT_EQ(canvas.pixel(20, 10), 0xff281eaau);
}

} // namespace
