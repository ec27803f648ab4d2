/*
 * Paints the floor, chimney breast, rug, armchair and side table one at a time onto small canvases
 * and compares single pixels with exact colour words. A canvas given no fill starts as zeros, so
 * an expected 0 means that the painter left that pixel alone. The tests share no canvases:
 * positions go in as arguments, and the expected coordinates are offsets from them. The side table
 * also returns its moving parts, so its test reads overlay boxes and frames as well.
 */
#include "ambient/PetRoom.h"

#include "PaintedBounds.h"

#include <gtest/gtest.h>

namespace {

// Red is in the lowest byte and alpha in the highest: red 74, green 44, blue 28, opaque. The rows
// between bands and the joints within a band share this colour.
constexpr uint32_t kSeam = 0xff1c2c4au;

TEST(PetRoomFurnitureTest, PlanksInStaggeredBands)
{
    // From row 25 to row 39 there are 15 floor rows: three full bands of 4 and one of 3, whose
    // seam would fall on row 40, off the canvas. Hence three seams but four bands below.
    const int top = 25;
    PixelCanvas canvas(200, 40);
    PetRoom::paintFloor(canvas, top, 200, 40);
    for (int x = 0; x < 200; ++x) {
        EXPECT_EQ(canvas.pixel(x, top), 0xff1a2842u) << "the top row is the dark line, column " << x;
        for (const int seam : {top + 3, top + 7, top + 11})
            EXPECT_EQ(canvas.pixel(x, seam), kSeam);
        EXPECT_EQ(canvas.pixel(x, top - 1), 0u);
    }
    // Joints at column 0 in bands 0 and 2, at column 13 in bands 1 and 3.
    for (const int band : {0, 2}) {
        // Offsets 1 and 2 keep clear of the seam at offset 3, where the whole row has the seam
        // colour and a joint could not be told apart.
        EXPECT_EQ(canvas.pixel(0, top + 4 * band + 1), kSeam);
        EXPECT_NE(canvas.pixel(13, top + 4 * band + 1), kSeam);
    }
    for (const int band : {1, 3}) {
        EXPECT_NE(canvas.pixel(0, top + 4 * band + 1), kSeam);
        EXPECT_EQ(canvas.pixel(13, top + 4 * band + 1), kSeam);
    }
    // Boards are 18 to 31 columns long, joint included.
    for (int band = 0; band < 4; ++band) {
        std::vector<int> joints;
        for (int x = 0; x < 200; ++x)
            if (canvas.pixel(x, top + 4 * band + 2) == kSeam)
                joints.push_back(x);
        // Without a minimum, the gap checks below would pass on a band that has no joints at all.
        ASSERT_GE(joints.size(), 6u);
        for (size_t i = 1; i < joints.size(); ++i) {
            EXPECT_GE(joints[i] - joints[i - 1], 18);
            EXPECT_LE(joints[i] - joints[i - 1], 31);
        }
    }
    // The same width gives the same boards; another height keeps the common bands.
    PixelCanvas again(200, 40);
    PetRoom::paintFloor(again, top, 200, 40);
    EXPECT_EQ(again, canvas);
    PixelCanvas shorter(200, 40);
    // The last argument is the row where the floor ends, not a height: top + 8 gives rows 25 to
    // 32, which are bands 0 and 1.
    PetRoom::paintFloor(shorter, top, 200, top + 8);
    for (int y = top; y < top + 8; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(shorter.pixel(x, y), canvas.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(shorter.pixel(5, top + 9), 0u);
    // A narrow odd band has no boards; nothing at all without height.
    PixelCanvas narrow(13, 10);
    PetRoom::paintFloor(narrow, 0, 13, 8);
    // Row 5 is in band 1 (rows 4 to 7). Its first joint belongs at column 13, and this canvas ends
    // at column 12.
    EXPECT_EQ(narrow.pixel(0, 5), 0xff284068u);
    PixelCanvas none(10, 10);
    PetRoom::paintFloor(none, 5, 10, 5);
    EXPECT_EQ(none, PixelCanvas(10, 10));
}

TEST(PetRoomFurnitureTest, TheChimneyBreastItsShadowAndHearth)
{
    const uint32_t wall = 0xff6464c8u;
    PixelCanvas canvas(80, 50, wall);
    // The breast starts at column 20 and is 36 wide, so its last column is 55. Row 40 is the
    // hearth's first row.
    PetRoom::paintChimney(canvas, 20, 36, 40);
    EXPECT_EQ(canvas.pixel(20, 10), 0xff769484u);
    EXPECT_EQ(canvas.pixel(54, 10), 0xff587062u);
    EXPECT_EQ(canvas.pixel(55, 10), 0xff587062u);
    EXPECT_EQ(canvas.pixel(30, 10), 0xff688474u);
    // Row 3 has bit 4 clear and row 7 has it set, so the joint checked moves from column 22 to 25.
    EXPECT_EQ(canvas.pixel(22, 3), 0xff607c6cu) << "a tile joint";
    EXPECT_EQ(canvas.pixel(25, 7), 0xff607c6cu) << "joints stagger on rows with bit 4";
    // The wall to the right is shaded, the next column on even rows only.
    EXPECT_EQ(canvas.pixel(56, 11), PetRoom::shade(wall, 0.84));
    EXPECT_EQ(canvas.pixel(57, 10), PetRoom::shade(wall, 0.9));
    EXPECT_EQ(canvas.pixel(57, 11), wall);
    // The hearth is four columns wider than the breast, its shadow two.
    for (int x = 0; x < 80; ++x) {
        // Comparing two truth values checks both directions: columns inside the span must have the
        // colour, and columns outside must not.
        EXPECT_EQ(canvas.pixel(x, 40) == 0xff9ea8b0u, x >= 18 && x <= 57) << x;
        EXPECT_EQ(canvas.pixel(x, 42) == 0xff868e96u, x >= 18 && x <= 57) << x;
        EXPECT_EQ(canvas.pixel(x, 43) == 0xff1c2a46u, x >= 19 && x <= 56) << x;
    }
    EXPECT_EQ(canvas.pixel(30, 37), 0xff769484u);
    EXPECT_EQ(canvas.pixel(30, 38), 0xff4c6256u);
    // Against nothing the shadow darkens nothing.
    PixelCanvas empty(80, 50);
    // shade returns 0 for 0, so the two shadow columns must not become an opaque dark strip on an
    // unpainted canvas.
    PetRoom::paintChimney(empty, 20, 36, 40);
    for (int y = 0; y < 40; ++y) {
        EXPECT_EQ(empty.pixel(56, y), 0u);
        EXPECT_EQ(empty.pixel(57, y), 0u);
    }
}

TEST(PetRoomFurnitureTest, TheRugIsAScallopedEllipse)
{
    struct Case
    {
        int r;
        std::vector<int> halfWidths;
    };
    const Case cases[] = {{27, {6, 18, 23, 26, 27, 26, 23, 18, 6}}, {33, {8, 22, 28, 32, 33, 32, 28, 22, 8}}};
    for (const Case &c : cases) {
        PixelCanvas canvas(100, 30);
        const int cx = 50, cy = 15;
        PetRoom::paintRug(canvas, cx, cy, c.r);
        for (int i = -4; i <= 4; ++i) {
            const int d = c.halfWidths[size_t(i + 4)];
            // Example for r = 27, middle row: d = 27, and -27 is a multiple of 3 within the outer
            // two columns, so left moves in to -26 and stops. A row with d = 26 needs no step.
            int left = cx - d, right = cx + d;
            // The rim leaves out multiples of 3.
            while ((left - cx) % 3 == 0 && std::abs(left - cx) >= d - 1)
                ++left;
            while ((right - cx) % 3 == 0 && std::abs(right - cx) >= d - 1)
                --right;
            EXPECT_NE(canvas.pixel(left, cy + i), 0u) << c.r << " row " << i;
            EXPECT_NE(canvas.pixel(right, cy + i), 0u) << c.r << " row " << i;
            // In the top row the fringe paints beyond the half-width, so the pixels just outside
            // it need not be empty.
            if (i != -4) {
                EXPECT_EQ(canvas.pixel(left - 1, cy + i), 0u) << c.r << " row " << i;
                EXPECT_EQ(canvas.pixel(right + 1, cy + i), 0u) << c.r << " row " << i;
            }
        }
        EXPECT_EQ(canvas.pixel(cx + 4, cy + 4), 0xffb4c0c8u);
    }
    // r = 27: the first row covers cx - 5 to cx + 5; the fringe above reaches past it.
    PixelCanvas canvas(100, 30);
    PetRoom::paintRug(canvas, 50, 15, 27);
    EXPECT_NE(canvas.pixel(45, 11), 0u);
    EXPECT_EQ(canvas.pixel(43, 11), 0u);
    EXPECT_EQ(canvas.pixel(26, 11), 0xffeaf2f6u) << "fringe at k = -24";
    EXPECT_EQ(canvas.pixel(29, 10), 0xffeaf2f6u) << "odd k one row higher";
    // Column 74 is k = 24, even, so it is back on row 11. Column 77 would be k = 27, past the
    // limit of 25.
    EXPECT_EQ(canvas.pixel(74, 11), 0xffeaf2f6u);
    EXPECT_EQ(canvas.pixel(77, 10), 0u) << "k stops below r - 2";
}

TEST(PetRoomFurnitureTest, TheArmchair)
{
    // The bounds must be the same with and without the Christmas pattern, which may recolour the
    // chair but not widen it.
    for (const bool christmas : {false, true}) {
        PixelCanvas canvas(60, 50);
        PetRoom::paintArmchair(canvas, 10, 40, christmas);
        // Outlined, the sprite spans columns 0 to 33 and rows 1 to 28, stamped at (x - 1, y - 27).
        EXPECT_EQ(paintedBounds(canvas), QRect(9 + 0, 13 + 1, 34, 28));
        // The legs' lowest row is y, the outline below them y + 1.
        EXPECT_EQ(canvas.pixel(9 + 3, 40), 0xff1a2842u);
        EXPECT_EQ(canvas.pixel(9 + 3, 41), 0xff160e38u);
        // The seat cushion's top row.
        EXPECT_EQ(canvas.pixel(9 + 16, 13 + 18), 0xff524ab2u);
    }
    PixelCanvas plain(36, 30), christmas(36, 30);
    // x = 1 and y = 27 put the stamp at (0, 0), so the coordinates below are the sprite's own.
    PetRoom::paintArmchair(plain, 1, 27, false);
    PetRoom::paintArmchair(christmas, 1, 27, true);
    int differ = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 36; ++x)
            if (plain.pixel(x, y) != christmas.pixel(x, y)) {
                EXPECT_TRUE(x >= 6 && x <= 14 && y >= 10 && y <= 17) << x << "," << y;
                ++differ;
            }
    // A lower bound is needed because the loop above would also pass if the flag changed nothing.
    EXPECT_GT(differ, 13);
    EXPECT_EQ(christmas.pixel(10, 13), 0xff3024c8u);
    EXPECT_EQ(plain.pixel(10, 13), 0xff5a78b0u);
}

TEST(PetRoomFurnitureTest, TheSideTableItsFlameAndSteam)
{
    PixelCanvas canvas(60, 50);
    const PetRoom::SideTable table = PetRoom::paintSideTable(canvas, 20, 40);
    EXPECT_EQ(table.tip, QPoint(33, 24));
    EXPECT_EQ(canvas.pixel(33, 24), 0xffd6ecf6u) << "the tip is the candle's top-left pixel";
    EXPECT_EQ(canvas.pixel(34, 24), 0xffb6d0e0u);
    ASSERT_EQ(table.overlays.size(), 2u);
    const RoomAmbient &flame = table.overlays[0];
    // The box starts one column left of the tip and four rows above it: 33 - 1 and 24 - 4.
    EXPECT_EQ(QRect(flame.x, flame.y, flame.width, flame.height), QRect(32, 20, 4, 5));
    const RoomAmbient &steam = table.overlays[1];
    EXPECT_EQ(QRect(steam.x, steam.y, steam.width, steam.height), QRect(27, 15, 5, 7));
    EXPECT_EQ(steam.fps, 3);
    ASSERT_EQ(steam.frames.size(), 4u);
    // Each puff climbs one row per frame. The third passes from row 1 in frame 1 to row 6 in frame
    // 2, one column further left.
    const std::vector<std::vector<QPoint>> puffs{
        {{3, 6}, {2, 4}, {2, 2}}, {{3, 5}, {2, 3}, {2, 1}}, {{3, 4}, {2, 2}, {1, 6}}, {{3, 3}, {2, 1}, {1, 5}}};
    for (size_t k = 0; k < 4; ++k) {
        const PixelCanvas frame = *PixelCanvas::fromImage(steam.frames[k]);
        std::vector<QPoint> shown;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (frame.pixel(x, y)) {
                    EXPECT_EQ(frame.pixel(x, y), 0xfff4f8fau);
                    shown.emplace_back(x, y);
                }
        for (const QPoint &p : puffs[k])
            EXPECT_TRUE(std::find(shown.begin(), shown.end(), p) != shown.end()) << k;
        // Three distinct expected points found among exactly three shown ones means that there are
        // no stray pixels.
        EXPECT_EQ(shown.size(), 3u);
    }
}

} // namespace
