/*
 * Each test paints one piece of furniture on a blank canvas and compares single pixels, the
 * painted bounds or the returned points with fixed values. Pixel words hold alpha in the top byte
 * and red in the lowest, and 0 is a pixel that nothing has painted. The x and y handed to a
 * painter anchor the piece near its foot or middle, so most expected positions are offsets from
 * them.
 */
#include "ambient/PetRoom.h"

#include "PaintedBounds.h"

#include <gtest/gtest.h>

namespace {

// Compares the whole word, alpha included, anywhere on the canvas, so it tells that a colour is
// present but not where.
bool holds(const PixelCanvas &canvas, uint32_t color)
{
    return std::find(canvas.pixels().begin(), canvas.pixels().end(), color) != canvas.pixels().end();
}

TEST(PetRoomPiecesTest, ThePlantGrowsStemAndLeavesWithItsHeight)
{
    constexpr uint32_t kStem = 0xff2c4660u;
    constexpr uint32_t kLeaf = 0xff528c42u;
    struct Case
    {
        int height;
        bool stem;
        bool leaves;
    };
    // Leaves end exactly between heights 4 and 3. The stem is only pinned to end somewhere between
    // 13 and 8.
    const Case cases[] = {{20, true, true}, {13, true, true}, {8, false, true}, {4, false, true}, {3, false, false}};
    for (const Case &c : cases) {
        PixelCanvas canvas(60, 60);
        PetRoom::paintPlant(canvas, 20, 50, c.height);
        EXPECT_EQ(holds(canvas, kStem), c.stem) << c.height;
        EXPECT_EQ(holds(canvas, kLeaf), c.leaves) << c.height;
        if (!c.leaves) {
            // Columns 15 to 25 and rows 44 to 50, so the pot is centred on x = 20 and its last row
            // is y itself.
            EXPECT_EQ(paintedBounds(canvas), QRect(15, 44, 11, 7)) << "only the pot";
        }
    }
    PixelCanvas tall(60, 60);
    PetRoom::paintPlant(tall, 20, 50, 20);
    // The stem runs down to row 43, directly above the pot's rim in row 44, so no gap shows
    // between them.
    for (int row = 36; row <= 43; ++row)
        EXPECT_EQ(tall.pixel(20, row), kStem) << row;
    EXPECT_EQ(tall.pixel(16, 44), 0xffd2e0e8u) << "the rim";
    EXPECT_EQ(tall.pixel(16, 46), 0xffa4b4beu) << "the pot's shaded side";
    EXPECT_EQ(tall.pixel(17, 46), 0xffbcccd6u);
}

TEST(PetRoomPiecesTest, AGiftBox)
{
    const uint32_t box = 0xff342cc6u, ribbon = 0xff40b4e8u;
    PixelCanvas canvas(40, 30);
    PetRoom::paintGift(canvas, 10, 20, 8, 6, box, ribbon);
    struct Case
    {
        int x;
        int y;
        uint32_t color;
    };
    // The top row is the box colour mixed with white. Its right end is shaded after mixing, which
    // is why the corner at 17,14 expects shade(top) and not shade(box).
    const uint32_t top = PetRoom::mix(box, 0xffffffffu, 0.7);
    // With x = 10, y = 20, w = 8 and h = 6 the box fills columns 10 to 17 and rows 14 to 19. The
    // ribbons cross at column 14 and row 16, and the outline's last row is y.
    const Case cases[] = {
        {11, 15, box},
        {11, 14, top},
        {17, 15, PetRoom::shade(box, 0.82)},
        {17, 14, PetRoom::shade(top, 0.82)},
        {14, 15, ribbon},
        {11, 16, ribbon},
        {13, 12, ribbon}, // the bow
        {12, 13, ribbon},
        {9, 15, 0xff1e2036u},
        {18, 15, 0xff1e2036u},
        {11, 20, 0xff1e2036u},
        {11, 21, 0u},
    };
    for (const Case &c : cases)
        EXPECT_EQ(canvas.pixel(c.x, c.y), c.color) << c.x << "," << c.y;
    // The box covers columns x to x + w - 1 and rows y - h to y - 1, the rest is outline and bow.
    EXPECT_EQ(paintedBounds(canvas), QRect(9, 11, 10, 10));
}

TEST(PetRoomPiecesTest, TheGiftsUnderTheTree)
{
    PixelCanvas full(80, 40);
    PetRoom::paintGifts(full, 30, 25, 10, false);
    // The first gift starts 9 columns left of the middle (its outline one further).
    EXPECT_EQ(paintedBounds(full).left(), 30 - 9 - 1);
    // Column 21 is 30 - 9, the first gift's own left column just inside its outline.
    EXPECT_EQ(full.pixel(21, 26), 0xff4c702cu);
    EXPECT_TRUE(holds(full, 0xffa096ecu)) << "the small gift on top";
    PixelCanvas small(80, 40);
    // The last argument leaves out two of the gifts, so the leftmost outline moves from column 20
    // to column 26.
    PetRoom::paintGifts(small, 30, 25, 10, true);
    EXPECT_EQ(paintedBounds(small).left(), 30 + 7 - 10 - 1);
    EXPECT_FALSE(holds(small, 0xff4c702cu));
    EXPECT_FALSE(holds(small, 0xffa096ecu));
    EXPECT_TRUE(holds(small, 0xff40b4e8u));
}

TEST(PetRoomPiecesTest, BedsReportTheirFrontsEvenOutsideTheCanvas)
{
    const int x = 10, y = 15;
    PixelCanvas big(80, 40);
    PixelCanvas clipped(20, 20);
    const PetRoom::Points catFront = PetRoom::paintCatBed(big, x, y);
    // A painter that dropped clipped points would return a shorter list here.
    EXPECT_EQ(PetRoom::paintCatBed(clipped, x, y), catFront);
    // The basket below the cushion: sprite rows 4 to 13.
    ASSERT_FALSE(catFront.empty());
    for (const QPoint &p : catFront) {
        EXPECT_GE(p.y(), y - 11 + 4);
        EXPECT_LE(p.y(), y - 11 + 13);
        EXPECT_NE(big.pixel(p.x(), p.y()), 0u);
    }
    // Keeps the comparison above meaningful: some points must lie beyond the clipped canvas's last
    // column, 19.
    EXPECT_TRUE(std::any_of(catFront.begin(), catFront.end(), [](const QPoint &p) { return p.x() >= 20; }));

    PixelCanvas dogCanvas(80, 40);
    const PetRoom::Points dogFront = PetRoom::paintDogBed(dogCanvas, 20, 30);
    // Turns a sprite cell into a canvas point. The sprite's corner lies at 19,17, so in(3, 3)
    // looks for the point 22,20.
    const auto in = [&](int column, int row) {
        return std::find(dogFront.begin(), dogFront.end(), QPoint(20 - 1 + column, 30 - 13 + row)) != dogFront.end();
    };
    // The bolsters count from row 3 down (the outline over their curved tops), the middle from row 11.
    EXPECT_TRUE(in(3, 3));
    EXPECT_TRUE(in(29, 3));
    EXPECT_TRUE(in(0, 10));
    EXPECT_TRUE(in(16, 11));
    EXPECT_FALSE(in(16, 10));
    EXPECT_FALSE(in(6, 2));
    EXPECT_TRUE(in(16, 15)) << "the outline below the front";
    for (const QPoint &p : dogFront)
        EXPECT_NE(dogCanvas.pixel(p.x(), p.y()), 0u);
}

TEST(PetRoomPiecesTest, BowlsMatsToysAndTheLamp)
{
    struct Case
    {
        bool forDog;
        uint32_t rim;
        uint32_t body;
    };
    // Only the rim and body depend on the animal; food, mat and the 0.8 shading are shared.
    for (const Case &c : {Case{true, 0xffdca278u, 0xffba784au}, Case{false, 0xff8c96fau, 0xff5c60ecu}}) {
        PixelCanvas canvas(40, 30);
        PetRoom::paintBowl(canvas, 20, 20, c.forDog);
        EXPECT_EQ(canvas.pixel(14, 17), c.rim);
        EXPECT_EQ(canvas.pixel(14, 18), c.body);
        EXPECT_EQ(canvas.pixel(18, 20), PetRoom::shade(c.body, 0.8));
        EXPECT_EQ(canvas.pixel(18, 15), 0xff3868a8u) << "the food heap";
        // The mat's upper row spans x - 7 to x + 7, while the row below is darker and starts one
        // column further in.
        EXPECT_EQ(canvas.pixel(13, 21), 0xff6c8a78u) << "the mat";
        EXPECT_EQ(canvas.pixel(27, 21), 0xff6c8a78u);
        EXPECT_EQ(canvas.pixel(14, 22), 0xff587262u);
        EXPECT_EQ(canvas.pixel(13, 22), 0u);
    }

    // Each toy is checked before the next is painted, so a later one can't disturb an earlier
    // result.
    PixelCanvas toys(60, 40);
    PetRoom::paintYarnBall(toys, 10, 10);
    EXPECT_EQ(toys.pixel(10, 10), 0xff6c54deu);
    EXPECT_EQ(toys.pixel(9, 10), 0xff4c30aau);
    EXPECT_EQ(toys.pixel(21, 13), 0xff6c54deu) << "the loose thread";
    PetRoom::paintRopeToy(toys, 30, 10);
    EXPECT_EQ(toys.pixel(43, 11), 0xffd2e6f0u);
    EXPECT_EQ(toys.pixel(31, 9), 0xff3c3cceu);
    EXPECT_EQ(toys.pixel(34, 9), 0xff3c3cceu);
    EXPECT_EQ(toys.pixel(33, 9), 0xffd2e6f0u);
    PetRoom::paintYarnBasket(toys, 10, 35);
    EXPECT_EQ(toys.pixel(14, 22), 0xff5a5ae2u) << "a needle's tip";
    EXPECT_EQ(toys.pixel(10, 30), 0xff68a8d6u) << "the rim";

    PixelCanvas lamp(40, 50);
    // The returned point is the light's centre, y - height + 8 = 40 - 30 + 8 = 18. PetRoomTest
    // builds its lamp glow with the same sum.
    EXPECT_EQ(PetRoom::paintFloorLamp(lamp, 20, 40, 30), QPoint(20, 18));
    EXPECT_EQ(lamp.pixel(20, 25), 0xff28303cu);
    EXPECT_EQ(lamp.pixel(22, 40), 0xff28303cu);
    // The shade starts at row 10, which is y - height, and widens downwards: column 17 is still
    // empty in row 10, but row 15 reaches columns 16 and 24.
    EXPECT_EQ(lamp.pixel(18, 10), 0xffc8e8f6u);
    EXPECT_EQ(lamp.pixel(17, 10), 0u);
    EXPECT_EQ(lamp.pixel(16, 15), 0xffa0c8deu);
    EXPECT_EQ(lamp.pixel(24, 15), 0xffa0c8deu);
    EXPECT_EQ(lamp.pixel(20, 9), 0u);
}

} // namespace
