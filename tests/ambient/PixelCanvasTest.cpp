/*
 * Pins down the pixel rules of PixelCanvas: clipping, ellipse coverage, outline growth, recoloring
 * and the round trip through QImage. A pixel is one 32-bit word with alpha in the top byte and red
 * in the lowest, and a zero word means unpainted. That zero rule decides what gets outlined,
 * recolored and counted here.
 */
#include "ambient/PixelCanvas.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kInk = 0xff2694f6;

// Counts every nonzero word, so the small outline values 1 and 2 count as painted although their
// alpha byte is zero.
int painted(const PixelCanvas &canvas)
{
    int count = 0;
    for (uint32_t word : canvas.pixels())
        count += word != 0;
    return count;
}

TEST(PixelCanvasTest, ReadsAndWritesAreClippedToTheGrid)
{
    PixelCanvas canvas(4, 3);
    ASSERT_EQ(canvas.pixels().size(), 12u);
    const PixelCanvas empty = canvas;
    // Each point lies one step outside a 4 by 3 grid. Without the x check, (4, 0) would be index
    // 4, which is really pixel (0, 1); comparing the whole canvas with the empty copy catches such
    // a wrapped write.
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}}) {
        canvas.setPixel(x, y, kInk);
        EXPECT_EQ(canvas.pixel(x, y), 0u);
    }
    EXPECT_EQ(canvas, empty);
    canvas.fillRect(0, 0, 0, 3, kInk);
    canvas.fillRect(0, 0, 2, -1, kInk);
    EXPECT_EQ(canvas, empty);

    // Only columns 2 to 3 and rows 1 to 2 of the rectangle are inside the grid, so four pixels are
    // painted.
    canvas.fillRect(2, 1, 10, 10, kInk); // half outside
    EXPECT_EQ(painted(canvas), 4);
    EXPECT_EQ(canvas.pixel(3, 2), kInk);
    EXPECT_EQ(canvas.pixels()[1 * 4 + 2], kInk) << "row-major, row 0 on top";
    canvas.plot({{0, 0}, {-5, 1}, {0, 0}}, 7);
    EXPECT_EQ(canvas.pixel(0, 0), 7u);
}

TEST(PixelCanvasTest, EllipsesCompareThePixelIndexWithTheCentre)
{
    PixelCanvas canvas(40, 30);
    // On the centre row a pixel is inside when |x - 18.5| is at most 8.2, that is from 10.3 to
    // 26.7, so columns 11 to 26. Row 24 is 4 away from the centre with a radius of 3, so it stays
    // empty.
    canvas.fillEllipse(18.5, 20, 8.2, 3, kInk);
    int first = -1, last = -1;
    for (int x = 0; x < 40; ++x)
        if (canvas.pixel(x, 20)) {
            if (first < 0)
                first = x;
            last = x;
        }
    EXPECT_EQ(first, 11);
    EXPECT_EQ(last, 26);
    EXPECT_EQ(canvas.pixel(18, 24), 0u);

    PixelCanvas flat(40, 30);
    flat.fillEllipse(10, 10, 0, 4, kInk);
    flat.fillEllipse(10, 10, 4, 0, kInk);
    EXPECT_EQ(painted(flat), 0) << "a zero radius paints nothing";

    PixelCanvas odd(9, 9);
    // At (4, 2) the distance term is exactly 1 and still counts as inside; at (3, 2) it is 0.25 +
    // 1 = 1.25, which is outside.
    odd.fillEllipse(4, 4, 2, 2, kInk);
    EXPECT_EQ(odd.pixel(4, 2), kInk) << "an integer centre has one middle column; one counts as inside";
    EXPECT_EQ(odd.pixel(3, 2), 0u);
    EXPECT_EQ(odd.pixel(5, 2), 0u);
}

TEST(PixelCanvasTest, OutlineAddsExactlyOneRingPerCall)
{
    PixelCanvas canvas(9, 9);
    canvas.outline(1);
    EXPECT_EQ(painted(canvas), 0);
    canvas.setPixel(4, 4, kInk);
    canvas.outline(1);
    EXPECT_EQ(painted(canvas), 5) << "a plus of four around one pixel";
    EXPECT_EQ(canvas.pixel(3, 3), 0u);
    // A ring grows only from pixels painted before the call, through their four direct neighbours:
    // 1 pixel becomes 5, then 13. If fresh ring pixels counted as well, one call could spread
    // along a whole row, which the 3 by 1 canvas below rules out.
    canvas.outline(2);
    EXPECT_EQ(painted(canvas), 13);
    EXPECT_EQ(canvas.pixel(3, 3), 2u) << "the second ring touches the diagonals";
    EXPECT_EQ(canvas.pixel(4, 2), 2u);

    PixelCanvas edge(3, 1);
    edge.setPixel(0, 0, kInk);
    edge.outline(1);
    EXPECT_EQ(edge.pixel(1, 0), 1u);
    EXPECT_EQ(edge.pixel(2, 0), 0u);
}

TEST(PixelCanvasTest, RecolorClampsAndMakesPaintedPixelsOpaque)
{
    PixelCanvas canvas(3, 1);
    canvas.setPixel(0, 0, 0x80402010); // half transparent, premultiplied
    canvas.setPixel(2, 0, 0xff000000);
    int calls = 0;
    // The callback receives the stored premultiplied channels, not values divided by alpha.
    canvas.recolor([&](int x, int y, PixelCanvas::Rgb c) {
        ++calls;
        EXPECT_EQ(y, 0);
        if (x == 0) {
            EXPECT_EQ(c.red, 0x10);
            EXPECT_EQ(c.green, 0x20);
            EXPECT_EQ(c.blue, 0x40);
        }
        // Out-of-range results are clamped to 0 and 255, fractions are cut off (12.9 becomes
        // 0x0c), and NaN ends up as 255, as the blue byte of the last pixel shows.
        return PixelCanvas::Rgb{300, -4, x == 0 ? 12.9 : std::nan("")};
    });
    EXPECT_EQ(calls, 2) << "empty pixels are skipped";
    EXPECT_EQ(canvas.pixel(0, 0), 0xff0c00ffu);
    EXPECT_EQ(canvas.pixel(1, 0), 0u);
    EXPECT_EQ(canvas.pixel(2, 0), 0xffff00ffu);
}

TEST(PixelCanvasTest, ImagesCarryTheWordsInMemoryOrderAndReadBack)
{
    PixelCanvas canvas(40, 30);
    canvas.setPixel(0, 0, 0xff2694f6);
    canvas.setPixel(39, 29, 0x80402010);
    const QImage image = canvas.makeImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 40);
    EXPECT_EQ(image.height(), 30);
    EXPECT_EQ(image.bytesPerLine(), 160);
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
    const uchar *top = image.constScanLine(0);
    EXPECT_EQ(top[0], 0xf6);
    EXPECT_EQ(top[1], 0x94);
    EXPECT_EQ(top[2], 0x26);
    EXPECT_EQ(top[3], 0xff);
    EXPECT_EQ(image.pixelColor(0, 0).red(), 0xf6);

    // The image was made before this write, so byte 4, the red of pixel (1, 0), must still be
    // zero.
    canvas.setPixel(1, 0, kInk);
    EXPECT_EQ(image.constScanLine(0)[4], 0) << "the image shares nothing with the canvas";

    const auto back = PixelCanvas::fromImage(image);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->pixel(0, 0), 0xff2694f6u);
    EXPECT_EQ(back->pixel(39, 29), 0x80402010u);
    EXPECT_FALSE(PixelCanvas::fromImage(QImage()).has_value());
}

} // namespace
