/*
 * Checks the animated widgets through the scene each one builds: how many layers and frames it
 * has, where they stand at a given second, and when the ticker runs. Most checks ask a layer for
 * its frame or offset at a chosen time, so no real time has to pass; one test moves the fake clock
 * to show that a widget follows it. Widgets have to be shown, and given a width, before their
 * scene holds anything to look at. The orbit tests go further and examine the drawn pixels.
 */
#include "TestEnvironment.h"
#include "WidgetTestSupport.h"

#include "ui/controls/FrameTicker.h"
#include "ui/ambient/GlyphSpinner.h"
#include "ui/ambient/MarqueeText.h"
#include "ui/ambient/NotchGlow.h"
#include "ui/ambient/OrbitGlow.h"

#include <QPainterPath>
#include <QPainter>

#include <cmath>
#include <QTest>
#include <QWindow>

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own along with the
// base's fake clock.
class AnimationHostTest : public DataFolderTest
{
};

TEST_F(AnimationHostTest, ASpinnerAtRestShowsItsRestingGlyphAndNeverTicks)
{
    // `resting` is the Unicode code point of the glyph shown at rest, `frames` the number of
    // glyphs in one full cycle.
    struct Case
    {
        const GlyphSpinner::Style &style;
        char32_t resting;
        int frames;
    };
    for (const Case &c : {Case{GlyphSpinner::Style::claude(), 0x273B, 8}, Case{GlyphSpinner::Style::chatGPT(), 0x2756, 4},
                          Case{GlyphSpinner::Style::assistant(), 0x2726, 4}}) {
        EXPECT_EQ(c.style.frames.at(c.style.restingFrame), QString::fromUcs4(&c.resting, 1));
        GlyphSpinner still(c.style, 14, false);
        showAt(still, still.size());
        EXPECT_EQ(still.size(), QSize(16, 16)) << "size + 2 points";
        ASSERT_EQ(still.scene().layers.size(), 1);
        // At rest the scene holds a single frame, so there is nothing to step through and the
        // ticker stays off.
        EXPECT_EQ(still.scene().layers.first().frames.size(), 1);
        EXPECT_FALSE(still.ticker().isTicking());

        GlyphSpinner spinning(c.style, 14, true);
        showAt(spinning, spinning.size());
        EXPECT_EQ(spinning.scene().layers.first().frames.size(), c.frames);
        EXPECT_EQ(spinning.scene().framesPerSecond, 10);
        EXPECT_TRUE(spinning.ticker().isTicking());
        // Each glyph stands for 0.12 s, so 0.13 s falls in the second one. With 8 glyphs a cycle
        // lasts 0.96 s, and 0.97 s is back at the first.
        const AnimationLayer &layer = spinning.scene().layers.first();
        EXPECT_EQ(layer.frameAt(0), 0);
        EXPECT_EQ(layer.frameAt(0.13), 1);
        EXPECT_EQ(layer.frameAt(c.frames * 0.12 + 0.01), 0) << "the cycle repeats";
    }
}

TEST_F(AnimationHostTest, RunsOnlyWhileShownAndStepsOnTheClock)
{
    GlyphSpinner spinner(GlyphSpinner::Style::claude(), 12, true);
    EXPECT_FALSE(spinner.ticker().isTicking()) << "not shown yet";
    showAt(spinner, spinner.size());
    EXPECT_TRUE(spinner.ticker().isTicking());
    // A quarter of a second is 2.08 glyph times of 0.12 s, hence frame 2.
    clock.advance(250);
    EXPECT_DOUBLE_EQ(spinner.seconds(), 0.25);
    EXPECT_EQ(spinner.scene().layers.first().frameAt(spinner.seconds()), 2);
    // Compared with the count so far, because the clock's advance may already have caused steps of
    // its own.
    const qint64 before = spinner.ticker().steps();
    spinner.ticker().step();
    EXPECT_EQ(spinner.ticker().steps(), before + 1);
    spinner.hide();
    EXPECT_FALSE(spinner.ticker().isTicking());
    spinner.show();
    EXPECT_TRUE(spinner.ticker().isTicking());
    // The widget itself still counts as shown here, so watching just its show and hide events
    // would leave the ticker running. The window handle exists because the spinner has been shown
    // as a window.
    spinner.windowHandle()->setVisibility(QWindow::Minimized);
    settle();
    EXPECT_FALSE(spinner.ticker().isTicking()) << "a minimized window shows nothing";
}

TEST_F(AnimationHostTest, BuildsForEachNewSizeAndNothingWhileZeroWide)
{
    MarqueeText marquee(QStringLiteral("Tea"), 12.5);
    // Sized before it is shown, so the first layout really happens at a width of 0.
    marquee.resize(0, 20);
    marquee.show();
    settle();
    EXPECT_TRUE(marquee.scene().layers.isEmpty()) << "nothing is built 0 wide";
    marquee.resize(120, 20);
    settle();
    // One build after two sizes: the width of 0 was not counted.
    const int builds = marquee.builds();
    EXPECT_EQ(builds, 1);
    marquee.resize(120, 20);
    settle();
    EXPECT_EQ(marquee.builds(), builds) << "the same size builds nothing";
    // One point is enough to need a new scene, since the layout depends on the exact width.
    marquee.resize(121, 20);
    settle();
    EXPECT_EQ(marquee.builds(), builds + 1);
}

TEST_F(AnimationHostTest, AMarqueeThatFitsStandsStillAndOnePointWiderScrolls)
{
    // Shown far wider than its text, to learn the text's width from the layer; the two widgets
    // below are sized from that measurement.
    MarqueeText probe(QStringLiteral("Quarterly planning with the whole team"), 12.5);
    showAt(probe, QSize(1000, 20));
    ASSERT_EQ(probe.scene().layers.size(), 1);
    const double textWidth = probe.scene().layers.first().rect.width();
    const AnimationLayer still = probe.scene().layers.first();
    EXPECT_DOUBLE_EQ(still.rect.x(), (1000 - textWidth) / 2) << "centred";

    MarqueeText exact(probe.text(), 12.5);
    // The cast drops any fraction of a point, so the text must still count as fitting at its width
    // in whole points.
    showAt(exact, QSize(int(textWidth), 20));
    EXPECT_FALSE(exact.scrolls());
    MarqueeText wider(probe.text(), 12.5);
    showAt(wider, QSize(int(textWidth) - 1, 20));
    EXPECT_TRUE(wider.scrolls());
    ASSERT_EQ(wider.scene().layers.size(), 2);
    // A gap of 36 points follows the text. A text 244 points wide makes a cycle of 280, which
    // takes 10 s at 28 points a second; by then the second copy would stand where the first one
    // began, so the jump back to 0 cannot be seen.
    const double cycle = textWidth + 36;
    EXPECT_DOUBLE_EQ(wider.scene().layers.at(1).rect.x(), cycle) << "the second copy a cycle behind";
    EXPECT_NEAR(wider.scene().layers.at(0).offset(1.0).x(), -28, 1e-9) << "28 points a second";
    EXPECT_NEAR(wider.scene().layers.at(0).offset(cycle / 28).x(), 0, 1e-6) << "the loop closes without a jump";
    EXPECT_FALSE(wider.scene().mask.isNull()) << "the edges fade";
}

TEST_F(AnimationHostTest, GlowsBuildOnceForALookAndOrbitsCapTheirRadius)
{
    using T = NotchGlowTint;
    // The radius of 100 is far more than half the height of 28, so it has to be capped. The widget
    // is 24 points larger than the shape in both directions, 12 on every side.
    OrbitGlow orbit({QSizeF(120, 28), 100, {T::media(Qt::red)}, false});
    showAt(orbit, QSize(144, 52));
    EXPECT_EQ(orbit.builds(), 1);
    ASSERT_EQ(orbit.scene().layers.size(), 2);
    EXPECT_EQ(orbit.scene().layers.at(1).count(), int(std::ceil(2.8 * OrbitGlow::framesPerSecond)))
        << "a media orbit turns in 2.8 s";
    EXPECT_EQ(OrbitGlow::turnSeconds({T::claude()}), 3.6);
    // The outline is one point lower than the shape: 27 for a height of 28.
    const QRectF outline = OrbitGlow::outline(orbit.config(), QSizeF(144, 52)).boundingRect();
    EXPECT_NEAR(outline.height(), 27, 0.01);
    // A capsule: the rounded ends take half the height, so the path's middle row spans the width.
    EXPECT_TRUE(OrbitGlow::outline(orbit.config(), QSizeF(144, 52)).contains(QPointF(12.8, 26)));

    // The size hint must come to 216 by 44, leaving room around the 180 by 32 shape.
    NotchGlow glow({QSizeF(180, 32), 6, 12, 0, {T::chatGPT(), T::claude()}, false});
    EXPECT_EQ(glow.sizeHint(), QSize(180 + 12 + 24, 32 + 12));
    showAt(glow, glow.sizeHint());
    ASSERT_EQ(glow.scene().layers.size(), 2);
    EXPECT_EQ(glow.scene().layers.first().frames.size(), 9) << "the stroke swings between the two tints";
    EXPECT_FALSE(glow.scene().layers.at(1).mask.isNull()) << "the sweep stays on the outline";
    EXPECT_NEAR(glow.scene().layers.first().opacity(0), 0.6, 1e-9) << "normal style: claude is there";
}

// How much more of the comets' light falls in the top half of step `step` than in the bottom
// half, and in the right half than in the left.
QPointF lightLean(const AnimationLayer &layer, int step)
{
    // One known pixel format, so the alpha read below means the same whatever format the layer
    // draws in.
    const QImage image = layer.draw(step).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double up = 0, right = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            // Compares pixel centres with the middle. At a height of 52, rows 0 to 25 count for
            // the top and 26 to 51 against it. With an odd height the middle row counts as bottom,
            // and in the same way a middle column counts as left.
            up += (2 * y + 1 < image.height() ? 1 : -1) * alpha;
            right += (2 * x + 1 > image.width() ? 1 : -1) * alpha;
        }
    }
    return {right, up};
}

TEST_F(AnimationHostTest, AnOrbitDrawsEachStepOfItsTurnWhenShownAndKeepsNoTurnOfImages)
{
    OrbitGlow orbit({QSizeF(120, 28), 100, {NotchGlowTint::claude()}, false});
    showAt(orbit, QSize(144, 52));
    ASSERT_EQ(orbit.scene().layers.size(), 2);
    const AnimationLayer &comets = orbit.scene().layers.at(1);
    // A layer can hold ready frames, as the spinner's does, or draw on demand, as here; count()
    // gives the number of steps in either case.
    EXPECT_TRUE(comets.frames.isEmpty()) << "a turn's images are not kept";
    const int steps = int(std::ceil(3.6 * OrbitGlow::framesPerSecond));
    ASSERT_EQ(comets.count(), steps);
    // Step 5 begins at five step lengths; the extra millisecond keeps rounding from landing the
    // time in step 4.
    EXPECT_EQ(comets.frameAt(3.6 / steps * 5 + 0.001), 5);

    const QImage first = comets.draw(0);
    EXPECT_EQ(first.size(), QSize(144, 52));
    // Since steps are drawn when needed, drawing one twice must give the same picture, or the
    // orbit would flicker.
    EXPECT_EQ(comets.draw(0), first) << "a step drawn again is the same picture";
    EXPECT_NE(comets.draw(1), first);
    // From the step that lights the top most, a quarter of the turn lights the right, half the
    // bottom and three quarters the left: the comets go round clockwise.
    int top = 0;
    // Finds the step with the most light at the top and does not assume that the turn begins
    // there. On a tie the earlier step stays.
    for (int step = 1; step < steps; ++step) {
        if (lightLean(comets, step).y() > lightLean(comets, top).y())
            top = step;
    }
    // The remainder wraps round the end of the turn: with 108 steps and the top at 100, a quarter
    // later is step 127, which is step 19.
    const QPointF quarter = lightLean(comets, (top + steps / 4) % steps);
    const QPointF half = lightLean(comets, (top + steps / 2) % steps);
    const QPointF threeQuarters = lightLean(comets, (top + 3 * steps / 4) % steps);
    EXPECT_GT(quarter.x(), 0) << "right";
    EXPECT_LT(half.y(), 0) << "bottom";
    EXPECT_LT(threeQuarters.x(), 0) << "left";
    // The last step must draw at full size too, so the turn has no gap before it starts again.
    EXPECT_EQ(comets.draw(steps - 1).size(), first.size());
}

} // namespace
