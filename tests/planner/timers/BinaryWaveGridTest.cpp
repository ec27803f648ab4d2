#include "planner/timers/BinaryWaveGrid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QSizeF kCell{7.4, 10};

TEST(BinaryWaveGrid, DigitsFollowTheXorshiftOfTheSeed)
{
    // Worked out by hand from xorshift32 (13, 17, 5), the digit read before the last shift.
    EXPECT_EQ(binaryWaveDigits(625341585u, {30, 20}, kCell), (QStringList{"01001", "10101"}));
    EXPECT_EQ(binaryWaveDigits(1u, {30, 20}, kCell), (QStringList{"11111", "00010"}));
    // The lowest bit is forced on, so seed 0 (a dead state for xorshift) draws like seed 1.
    EXPECT_EQ(binaryWaveDigits(0u, {30, 20}, kCell), binaryWaveDigits(1u, {30, 20}, kCell));
    EXPECT_NE(binaryWaveDigits(2u, {300, 38}, kCell), binaryWaveDigits(4u, {300, 38}, kCell));
}

TEST(BinaryWaveGrid, GridSizeFollowsTheHostAndIsTheSameForTheSameSeed)
{
    struct Case
    {
        QSizeF size;
        int rows;
        int digitsPerRow;
    };
    const Case cases[] = {
        {{262, 38}, 3, 36},   // a timer row: 35 whole cells across, plus one cut by the edge
        {{7.3, 10}, 1, 1},    // narrower than a cell: one digit
        {{100, 4}, 1, 14},    // lower than a cell: still one row
        {{74, 100}, 10, 11},
    };
    for (const Case &c : cases) {
        const QStringList grid = binaryWaveDigits(77u, c.size, kCell);
        ASSERT_EQ(grid.size(), c.rows) << c.size.width() << "x" << c.size.height();
        for (const QString &row : grid)
            EXPECT_EQ(row.size(), c.digitsPerRow);
        EXPECT_EQ(grid, binaryWaveDigits(77u, c.size, kCell)) << "same seed, same size, same digits";
    }
    // A resize draws anew: the first rows of a taller grid are those of the shorter one.
    const QStringList low = binaryWaveDigits(77u, {100, 20}, kCell);
    const QStringList high = binaryWaveDigits(77u, {100, 40}, kCell);
    EXPECT_EQ(high.mid(0, 2), low);

    EXPECT_TRUE(binaryWaveDigits(77u, {0, 38}, kCell).isEmpty());
    EXPECT_TRUE(binaryWaveDigits(77u, {NAN, 38}, kCell).isEmpty());
    EXPECT_LE(binaryWaveDigits(77u, {1e12, 1e12}, kCell).size(), 1024) << "a wrong size asks for no huge grid";
}

TEST(BinaryWaveGrid, RowsSitCentredVertically)
{
    EXPECT_DOUBLE_EQ(binaryWaveBlockTop(3, 10, 38), 4);
    EXPECT_DOUBLE_EQ(binaryWaveBlockTop(1, 10, 4), -3) << "a single row taller than the wave hangs over both edges";
}

TEST(BinaryWaveGrid, BandsRepeatEveryLengthAndSlantDownwards)
{
    const double length = 150;
    for (double power : {1.6, 5.0}) {
        for (double x : {0.0, 12.5, 37.5, 80.0}) {
            EXPECT_EQ(binaryWaveBandValue(x, 0, power, length), binaryWaveBandValue(x + length, 0, power, length));
            EXPECT_EQ(binaryWaveBandValue(x, 10, power, length), binaryWaveBandValue(x + 9, 0, power, length));
        }
    }
    EXPECT_EQ(binaryWaveBandValue(37.5, 0, 1.6, length), 255); // the crest
    EXPECT_EQ(binaryWaveBandValue(112.5, 0, 1.6, length), 0);  // the trough
    EXPECT_EQ(binaryWaveBandValue(70, 3, 0, length), 255) << "power 0: everything shows";

    // The higher power narrows the bright band.
    auto bright = [&](double power) {
        int n = 0;
        for (int x = 0; x < 150; ++x)
            n += binaryWaveBandValue(x, 0, power, length) > 128;
        return n;
    };
    EXPECT_LT(bright(5.0), bright(1.6));
}

TEST(BinaryWaveGrid, BandImageHasThePixelSizeOfItsScale)
{
    const QImage image = binaryWaveBandImage({412, 38}, 1.6, 150, 2);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(824, 76));
    const QRgb crest = image.pixel(75, 0); // x = 37.5 pt at scale 2
    EXPECT_EQ(qAlpha(crest), 255);
    const QRgb pixel = image.pixel(101, 9);
    const int v = binaryWaveBandValue(101 / 2.0, 9 / 2.0, 1.6, 150);
    EXPECT_EQ(qAlpha(pixel), v);
    EXPECT_EQ(qRed(pixel), v);

    EXPECT_EQ(binaryWaveBandImage({10.2, 3.1}, 5, 150, 1.5).size(), QSize(16, 5)) << "sizes round up";
    EXPECT_TRUE(binaryWaveBandImage({412, 0}, 1.6, 150, 2).isNull());
    EXPECT_TRUE(binaryWaveBandImage({412, 38}, 1.6, 150, 0).isNull());
}

TEST(BinaryWaveGrid, MaskLoopsSeamlesslyFromTheSeedsPhase)
{
    const BinaryWaveStyle style = BinaryWaveStyle::timerRow();
    EXPECT_DOUBLE_EQ(binaryWaveMaskOffset(0, style, 0), -150);
    EXPECT_DOUBLE_EQ(binaryWaveMaskOffset(0, style, 250), -150 + 150 * 0.25);
    EXPECT_DOUBLE_EQ(binaryWaveMaskOffset(1.3, style, 250), binaryWaveMaskOffset(1.3, style, 1250))
        << "seeds 1000 apart start together";
    EXPECT_NEAR(binaryWaveMaskOffset(0.9, style, 0), -150 + 150 * 0.25, 1e-9);
    // One loop later the mask is back where it was; it moves right in between.
    EXPECT_NEAR(binaryWaveMaskOffset(0.7 + 3.6, style, 42), binaryWaveMaskOffset(0.7, style, 42), 1e-9);
    EXPECT_GT(binaryWaveMaskOffset(0.5, style, 0), binaryWaveMaskOffset(0.4, style, 0));
    EXPECT_DOUBLE_EQ(binaryWavePhase(1999), 0.999);
}

TEST(BinaryWaveGrid, TintsFromDarkToBright)
{
    const auto &tints = binaryWaveTints();
    EXPECT_EQ(tints[0].power, 0);
    EXPECT_EQ(tints[1].power, 1.6);
    EXPECT_EQ(tints[2].power, 5.0);
    EXPECT_LT(tints[0].colour.lightnessF(), tints[1].colour.lightnessF());
    EXPECT_LT(tints[1].colour.lightnessF(), tints[2].colour.lightnessF());
}

} // namespace
