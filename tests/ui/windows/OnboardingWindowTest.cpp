/*
 * Compares the welcome window's backdrop with the same layers painted by hand at three held
 * moments, then counts paint events to see that the moving wave does not make the window under it
 * paint again. The first half holds the wave's ticker, so both pictures show the same instant. The
 * hold must be released before the second half, which needs the ticker running by itself.
 */
#include "ui/windows/OnboardingWindow.h"

#include "ui/controls/FrameTicker.h"
#include "ui/planner/timers/BinaryWave.h"

#include "Rendering.h"

#include <QPainter>
#include <QRadialGradient>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The welcome's back layers painted one by one: black, the wave at 16 %, the darkened middle.
QImage layers(BinaryWave &wave, double elapsed)
{
    const QSize size(OnboardingWindow::width, OnboardingWindow::height);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setOpacity(0.16);
    // Built from the widget's own seed and style, so both pictures hold the same digits.
    BinaryWavePainter direct(wave.seed(), wave.style());
    direct.paint(painter, QRectF(image.rect()), 1, elapsed);
    painter.setOpacity(1);
    QRadialGradient g(QRectF(image.rect()).center(), 300);
    g.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.9f));
    // Repeating the centre's colour at 40 px keeps the darkness flat at 0.9 up to there; from 40
    // to 300 px it fades to nothing.
    g.setColorAt(40.0 / 300.0, QColor::fromRgbF(0, 0, 0, 0.9f));
    g.setColorAt(1, Qt::transparent);
    painter.fillRect(image.rect(), g);
    return image;
}

TEST(OnboardingWindow, TheBackdropIsTheLayersAndItsFramesRepaintNothingBeneath)
{
    OnboardingWindow window;
    auto *wave = window.findChild<BinaryWave *>();
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->seed(), 625341585u);

    // Away from the content column the window shows the back layers alone.
    const QRect content((OnboardingWindow::width - 260) / 2, (OnboardingWindow::height - 284) / 2, 260, 284);
    for (const double t : {0.0, 2.4, 6.1}) {
        SCOPED_TRACE(t);
        wave->ticker().hold(t);
        const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = layers(*wave, t);
        ASSERT_EQ(shown.size(), expected.size());
        EXPECT_LE(largestDifference(shown, expected, content), 3);
        EXPECT_GT(countPixels(shown, QRect(0, 0, shown.width(), content.top()), [](const QColor &c) { return c.red() > 0; }), 1000)
            << "the digits show";
    }
    wave->ticker().hold(std::nullopt);

    PaintCounter beneath;
    window.installEventFilter(&beneath);
    PaintCounter waves;
    wave->installEventFilter(&waves);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    // Showing the window paints everything once. The counters start over after that, so the next
    // 400 ms count the wave's frames alone.
    beneath.count = 0;
    waves.count = 0;
    QTest::qWait(400);
    EXPECT_GT(waves.count, 0) << "the wave moves while the window shows";
    EXPECT_EQ(beneath.count, 0) << "its frames do not paint the window beneath it again";

    window.hide();
    QTest::qWait(50);
    // Zeroed after a short wait, so paints from before the hiding are not counted.
    waves.count = 0;
    QTest::qWait(400);
    EXPECT_EQ(waves.count, 0) << "a hidden window's wave stands still";
    EXPECT_FALSE(wave->ticker().isTicking());
}

} // namespace
