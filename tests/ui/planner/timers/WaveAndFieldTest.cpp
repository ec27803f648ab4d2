/*
 * Checks the painted wave of digits and the two animated widgets. The painter tests draw off
 * screen at times they choose themselves, so pictures can be compared pixel by pixel without a
 * running clock. The wave has two routes to a picture, paint() onto an open painter and frame()
 * returning the finished image, and one test holds them against each other with equal seed, time,
 * opacity and shade. The widget tests need an exposed window and a running event loop, and read
 * tick steps and paint events to see that work stops on hiding.
 */
#include "ui/planner/timers/BinaryWave.h"
#include "ui/controls/FlowField.h"
#include "ui/controls/FrameTicker.h"

#include "Rendering.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QTest>


#include <gtest/gtest.h>

namespace {

// The image keeps a pixel ratio of 1 whatever `scale` says, so pictures painted at different
// scales have the same number of pixels and can be compared directly.
QImage paintWave(BinaryWavePainter &wave, QSize size, double elapsed, double scale = 1)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    wave.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), scale, elapsed);
    return image;
}

// Looks at the red channel alone, which is enough on a black ground as long as the digits hold
// some red.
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

    // Equality is exact here, so 3.6 has to land on the very phase of 0.0; 1.2 is a third of the
    // way through the loop.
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
    // A QImage 0 pixels wide is null and no painter can open on it, so the wave is called with an
    // inactive painter and an empty rectangle.
    paintWave(empty, {0, 30}, 0);
    EXPECT_EQ(empty.builds(), 0) << "nothing is built without a width";
}

// The wave painted as layers onto black, at an opacity, with the shade painted over it.
QImage paintLayers(BinaryWavePainter &wave, QSize size, double elapsed, double opacity, const QImage &shade)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setOpacity(opacity);
    wave.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), 1, elapsed);
    // Back to full opacity before the shade: at 0.16 its middle would darken by just 0.16 × 0.9 =
    // 0.144 instead of 0.9.
    painter.setOpacity(1);
    if (!shade.isNull())
        painter.drawImage(0, 0, shade);
    return image;
}

// Black that fades from 0.9 in the centre to nothing at a third of the width: for 480 by 300 the
// radius is 160, so the corners stay untouched while a centre pixel keeps about a tenth of its
// light.
QImage darkMiddle(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QRadialGradient g(QRectF(image.rect()).center(), size.width() / 3.0);
    g.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.9f));
    g.setColorAt(1, Qt::transparent);
    painter.fillRect(image.rect(), g);
    return image;
}

TEST(BinaryWaveView, AFrameIsThePictureTheLayersPaint)
{
    const BinaryWaveStyle welcome = BinaryWaveStyle::welcome();
    const struct
    {
        const char *name;
        BinaryWaveStyle style;
        QSize size;
        double opacity;
        bool shaded;
    } cases[] = {
        {"welcome, dimmed and shaded", welcome, {480, 300}, 0.16, true},
        {"timer row, full strength", BinaryWaveStyle::timerRow(), {262, 38}, 1, false},
        {"timer row, shaded", BinaryWaveStyle::timerRow(), {262, 38}, 0.5, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage shade = c.shaded ? darkMiddle(c.size) : QImage();
        // Two painters with one seed, so that builds() of the second counts the frame() route
        // alone.
        BinaryWavePainter painted(625341585u, c.style);
        BinaryWavePainter framed(625341585u, c.style);
        QImage first;
        // For the timer row, whose loop is 3.6, the last time lies in the second round (5.05 - 3.6
        // = 1.45), so the wrap is compared too.
        for (const double t : {0.0, 1.3, 2.9, 5.05}) {
            SCOPED_TRACE(t);
            const QImage layers = paintLayers(painted, c.size, t, c.opacity, shade);
            const QImage frame = framed.frame(QSizeF(c.size), 1, t, c.opacity, shade);
            ASSERT_EQ(frame.size(), c.size);
            // The painter rounds each blend its own way: a few levels of 255 apart at most.
            EXPECT_LE(largestDifference(frame, layers), 3);
            // A deep copy, so that later frames can't alter the picture kept for comparison.
            if (first.isNull())
                first = frame.copy();
            else
                EXPECT_NE(frame, first) << "the bands move from frame to frame";
        }
        EXPECT_EQ(framed.builds(), 1) << "frames after the first only rewrite the digits";
        EXPECT_EQ(framed.frame(QSizeF(c.size), 1, c.style.seconds, c.opacity, shade), first)
            << "one loop later the frame is the same";
    }

    // A new shade or opacity lays the frame anew; without a width there is no frame.
    BinaryWavePainter wave(7, BinaryWaveStyle::timerRow());
    const QImage plain = wave.frame(QSizeF(200, 30), 1, 0.4, 1, {}).copy();
    // C++ leaves open which argument is evaluated first, so frame() and paint() must work on one
    // painter in either order.
    EXPECT_LE(largestDifference(wave.frame(QSizeF(200, 30), 1, 0.4, 0.3, darkMiddle({200, 30})),
                                paintLayers(wave, {200, 30}, 0.4, 0.3, darkMiddle({200, 30}))),
              3);
    // Must match exactly after the shaded frame: nothing of the other opacity or shade may linger
    // in the painter.
    EXPECT_EQ(wave.frame(QSizeF(200, 30), 1, 0.4, 1, {}), plain);
    EXPECT_TRUE(wave.frame(QSizeF(0, 30), 1, 0, 1, {}).isNull());
}

TEST(BinaryWaveView, FramesRepaintOnlyTheWaveAndNothingWhileItIsHidden)
{
    QWidget window;
    window.resize(240, 60);
    // The window owns the wave and deletes it. The counters are declared later and so are
    // destroyed first, which takes them off as event filters.
    auto *wave = new BinaryWave(625341585u, BinaryWaveStyle::timerRow(), &window);
    wave->setGeometry(0, 0, 240, 60);
    PaintCounter underneath;
    PaintCounter waves;
    window.installEventFilter(&underneath);
    wave->installEventFilter(&waves);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);

    // The first paints after showing are over by now; zeroing here keeps them out of the count.
    underneath.count = 0;
    waves.count = 0;
    ASSERT_TRUE(wave->ticker().isTicking());
    const qint64 steps = wave->ticker().steps();
    QTest::qWait(400);
    EXPECT_GT(wave->ticker().steps(), steps);
    EXPECT_GT(waves.count, 0);
    EXPECT_EQ(underneath.count, 0) << "the wave is opaque: what lies beneath is not painted again";

    // Hiding the wave uncovers the window, which may then paint that area once. The pause and the
    // zeroing keep this repaint out of the measurement.
    wave->hide();
    QTest::qWait(50);
    underneath.count = 0;
    waves.count = 0;
    const qint64 hidden = wave->ticker().steps();
    QTest::qWait(400);
    EXPECT_EQ(wave->ticker().steps(), hidden);
    EXPECT_EQ(waves.count, 0);
    EXPECT_EQ(underneath.count, 0);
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
    // The wait before this makes the elapsed time clearly larger than zero; otherwise a restart
    // could not be told from no change.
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
