/*
 * Checks the dock tile's drawing by counting pixels instead of comparing with stored pictures.
 * glyphMask() gives a 44 × 44 grey mask of the dots for a frame and a moment passed in, while
 * image() draws the coloured tile and takes its moment from the clock. A frame's content, light-up
 * and phase decide the wipe, blinking, scrolling and pulse. The renderer also keeps a small cache
 * of lit images by colour.
 */
#include "ambient/DockRenderer.h"

#include "TestClock.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The extra 100 ms put the moment inside the first half of a second, when the colon shows. Adding
// 500 ms lands in the second half.
const QDateTime kOnTheSecond(QDate(2025, 1, 6), QTime(9, 0, 0, 100), QTimeZone::utc());

DockFrame frame(const QString &label, const QString &value, DockContent::Animation animation, double left = 1)
{
    DockFrame f;
    f.content = {label, value, QColor::fromRgbF(1.0f, 0.58f, 0.24f), animation, left};
    return f;
}

int lit(const QImage &mask, int fromColumn = 0, int toColumn = 44)
{
    int n = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = fromColumn; x < toColumn; ++x)
            n += qGray(mask.pixel(x, y)) > 127;
    return n;
}

// How many pixels of the drawn tile are orange in the screen's left and right halves.
std::pair<int, int> orange(const QImage &tile)
{
    int left = 0;
    int right = 0;
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x) {
            const QColor c = tile.pixelColor(x, y);
            // The frame's orange is about (255, 148, 61) and passes, also when somewhat darkened.
            // Greys can't pass, because their red and blue are equal.
            if (c.red() > 150 && c.green() > 60 && c.blue() < 90)
                (x < tile.width() / 2 ? left : right)++;
        }
    }
    return {left, right};
}

TEST(DockRendererTest, TheLightUpWipesTheDotsInFromTheLeft)
{
    // One moment for all three images, or the colon may blink between them.
    TestClock clock(kOnTheSecond);
    ScopedTestClock scoped(clock);
    DockRenderer renderer;
    DockFrame f = frame(QStringLiteral("TIMER"), QStringLiteral("24:53"), DockContent::Animation::countdown);
    f.lightUp = 0;
    EXPECT_EQ(orange(renderer.image(f, 256)), std::pair(0, 0)) << "no dot lit at 0";
    f.lightUp = 0.5;
    const auto half = orange(renderer.image(f, 256));
    EXPECT_GT(half.first, 0);
    EXPECT_EQ(half.second, 0) << "only the left half at 0.5";
    f.lightUp = 1;
    const auto full = orange(renderer.image(f, 256));
    // Equal counts show that dots already wiped in don't change when the right half follows.
    EXPECT_EQ(full.first, half.first);
    EXPECT_GT(full.second, 0);
}

TEST(DockRendererTest, LinesShrinkToFitButNeverBelowSix)
{
    DockRenderer renderer;
    const DockFrame narrow = frame(QStringLiteral("TEA"), QStringLiteral("JAN 6"), DockContent::Animation::still);
    // This label has 39 characters, far more than 44 columns can hold even at size 6, so it is
    // clipped instead of shrinking further.
    const DockFrame wide = frame(QStringLiteral("A VERY LONG TIMER TITLE THAT CANNOT FIT"), QStringLiteral("JAN 6"),
                                 DockContent::Animation::still);
    const QImage a = renderer.glyphMask(narrow, kOnTheSecond);
    const QImage b = renderer.glyphMask(wide, kOnTheSecond);
    EXPECT_EQ(a.size(), QSize(44, 44));
    EXPECT_EQ(a.format(), QImage::Format_Grayscale8);
    // The label's band (the top 14 rows) runs edge to edge once it is cut at size 6.
    EXPECT_GT(lit(b.copy(0, 0, 44, 14), 0, 3), 0) << "a label still too wide at size 6 runs to the screen's edges";
    EXPECT_EQ(lit(a.copy(0, 0, 44, 14), 0, 3), 0);
    // Counts the rows of the label's band with at least one lit pixel, which gives the height of
    // the letters.
    const int wideLabelRows = [&] {
        int rows = 0;
        for (int y = 0; y < 14; ++y)
            rows += lit(b.copy(0, y, 44, 1)) > 0;
        return rows;
    }();
    EXPECT_LE(wideLabelRows, 7) << "drawn at size 6, not 8";
    EXPECT_EQ(DockRenderer::font(6).pixelSize(), 6);
    EXPECT_EQ(DockRenderer::font(6).family(), "DejaVu Sans Mono");
}

TEST(DockRendererTest, ColonBlinksRecDotBlinksAndTheBarShrinks)
{
    DockRenderer renderer;
    DockFrame f = frame(QStringLiteral("REC"), QStringLiteral("4:59"), DockContent::Animation::countdown, 1);
    const QImage on = renderer.glyphMask(f, kOnTheSecond);
    const QImage off = renderer.glyphMask(f, kOnTheSecond.addMSecs(500));
    EXPECT_NE(on, off) << "the colon shows in the first half of each second only";
    // The REC dot follows the frame's phase and the colon follows the moment. Both masks use the
    // same moment, so the colon is lit in both and the loss of pixels comes from the dot.
    f.phase = 0.7;
    EXPECT_LT(lit(renderer.glyphMask(f, kOnTheSecond)), lit(on)) << "the REC dot shows in the first half-second";

    // The bar: row 36 (y 6.16 to 8.16 counted from the bottom), columns 7 to 37.
    const auto barCells = [&](double left) {
        DockFrame g = frame(QStringLiteral("TEA"), QStringLiteral("0:30"), DockContent::Animation::countdown, left);
        const QImage mask = renderer.glyphMask(g, kOnTheSecond);
        int white = 0;
        for (int x = 0; x < 44; ++x)
            white += qGray(mask.pixel(x, 36)) > 200;
        return white;
    };
    EXPECT_GT(barCells(1), barCells(0.5));
    EXPECT_GT(barCells(0.5), barCells(0));
    EXPECT_EQ(barCells(0), 0) << "the grey track alone when time is up";
}

TEST(DockRendererTest, APlayingValueScrollsOnlyWhenWiderThanFortyCellsAndTheBarsAlwaysShow)
{
    DockRenderer renderer;
    const QFontMetricsF metrics(DockRenderer::font(15));
    QString fits;
    // Measures the font instead of assuming a width. If an A takes 9 cells, the loop ends at four
    // of them (36), and the scrolling text has five (45).
    while (metrics.horizontalAdvance(fits + QLatin1Char('A')) <= 40)
        fits += QLatin1Char('A');
    const QString scrolls = fits + QLatin1Char('A');
    const auto moves = [&](const QString &value) {
        DockFrame a = frame(QStringLiteral("PLAYING"), value, DockContent::Animation::playing);
        DockFrame b = a;
        b.phase = 0.5;
        a.phase = 0.0;
        // The bars move too: compare the text's rows only (above the meter).
        return renderer.glyphMask(a, kOnTheSecond).copy(0, 10, 44, 20) != renderer.glyphMask(b, kOnTheSecond).copy(0, 10, 44, 20);
    };
    EXPECT_FALSE(moves(fits));
    EXPECT_TRUE(moves(scrolls));
    const QImage empty = renderer.glyphMask(frame(QStringLiteral("PLAYING"), QString(), DockContent::Animation::playing),
                                            kOnTheSecond);
    EXPECT_GT(lit(empty.copy(0, 32, 44, 12)), 0) << "the level meter shows with an empty value";
}

TEST(DockRendererTest, PulseAndTheLitImageCache)
{
    DockFrame f = frame(QStringLiteral("MEETING"), QStringLiteral("NOW"), DockContent::Animation::pulse);
    // The pulse dips from 1 to 0.55 and is back after 1.6, so one period is 1.6 of phase.
    for (const auto &[phase, alpha] : {std::pair{0.0, 1.0}, std::pair{0.8, 0.55}, std::pair{1.6, 1.0}}) {
        f.phase = phase;
        EXPECT_NEAR(DockRenderer::pulseAlpha(f), alpha, 1e-9) << phase;
    }
    f.content.animation = DockContent::Animation::still;
    EXPECT_EQ(DockRenderer::pulseAlpha(f), 1);

    DockRenderer renderer;
    // Six different colours are needed, since a repeated one would not add an entry.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(renderer.litImage(QColor(i * 40, 0, 0)));
    EXPECT_EQ(renderer.litCacheSize(), 6);
    // The seventh colour is stored after the emptying, which is why the size is 1 and not 0.
    renderer.litImage(QColor(0, 0, 255));
    EXPECT_EQ(renderer.litCacheSize(), 1) << "a seventh colour empties the cache";
    EXPECT_EQ(renderer.snapshot(f).size(), QSize(256, 256));
    // The snapshot has a device pixel ratio of 2, so its 256 pixels stand for 128 logical units.
    EXPECT_EQ(renderer.snapshot(f).deviceIndependentSize(), QSizeF(128, 128));
}

} // namespace
