#include "ui/planner/timers/BinaryWave.h"
#include "ui/planner/timers/FlowField.h"
#include "ui/ambient/FrameTicker.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage paintWave(BinaryWavePainter &wave, QSize size, double elapsed, double scale = 1)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    wave.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), scale, elapsed);
    return image;
}

int litPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qRed(image.pixel(x, y)) > 0;
    return n;
}

TEST(BinaryWaveView, ImagesAreDrawnOncePerSizeAndTheBandsLoopSeamlessly)
{
    BinaryWavePainter wave(1234, BinaryWaveStyle::timerRow());
    const QImage start = paintWave(wave, {262, 38}, 0.0);
    paintWave(wave, {262, 38}, 0.5);
    EXPECT_EQ(wave.builds(), 1) << "frames after the first only move the masks";
    EXPECT_GT(litPixels(start), 0);

    EXPECT_EQ(paintWave(wave, {262, 38}, 3.6), start) << "one loop later the picture is the same";
    EXPECT_NE(paintWave(wave, {262, 38}, 1.2), start) << "in between the bands have moved";

    paintWave(wave, {300, 38}, 0.0);
    EXPECT_EQ(wave.builds(), 2) << "a new size draws anew";

    BinaryWavePainter same(1234, BinaryWaveStyle::timerRow());
    EXPECT_EQ(paintWave(same, {262, 38}, 0.0), start) << "same seed, same size, same picture";

    // Lower than a cell: one row of digits all the same.
    BinaryWavePainter low(9, BinaryWaveStyle::timerRow());
    EXPECT_GT(litPixels(paintWave(low, {120, 6}, 0.0)), 0);

    // A fixed mask scale replaces the screen's: the picture does not depend on it.
    BinaryWaveStyle fixed = BinaryWaveStyle::timerRow();
    fixed.maskScale = 2;
    BinaryWavePainter a(5, fixed);
    BinaryWavePainter b(5, fixed);
    EXPECT_EQ(paintWave(a, {200, 30}, 0.4, 1), paintWave(b, {200, 30}, 0.4, 3));

    BinaryWavePainter empty(5, BinaryWaveStyle::timerRow());
    paintWave(empty, {0, 30}, 0);
    EXPECT_EQ(empty.builds(), 0) << "nothing is built without a width";
}

TEST(AnimatedViews, RunOnlyWhileShown)
{
    FlowField field;
    field.resize(400, 240);
    EXPECT_FALSE(field.ticker().isTicking());
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    EXPECT_TRUE(field.ticker().isTicking());
    QTest::qWait(120);
    const double before = field.ticker().elapsed();
    field.resize(500, 300);
    EXPECT_LT(field.ticker().elapsed(), before) << "a new size starts the motion over";
    field.hide();
    EXPECT_FALSE(field.ticker().isTicking());

    BinaryWave wave(625341585u, BinaryWaveStyle::timerRow());
    wave.resize(200, 40);
    wave.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wave));
    EXPECT_TRUE(wave.ticker().isTicking());
    wave.hide();
    EXPECT_FALSE(wave.ticker().isTicking());
}

} // namespace
