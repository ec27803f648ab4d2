#include "look/OrbGlyph.h"

#include "Rendering.h"

#include <QLineF>
#include <QTransform>
#include <QtMath>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct OrbPoints
{
    QPointF centre;
    QPointF frontRing; // on the lower half of the ring, outside the planet
    QPointF backRing;  // on the upper half of the ring, outside the planet
    QPointF outside;
};

OrbPoints orbPoints(const QRectF &box)
{
    const qreal s = std::min(box.width(), box.height());
    QTransform tilt;
    tilt.translate(box.center().x(), box.center().y());
    tilt.rotate(-22);
    const auto onRing = [&](qreal degreesBelow) {
        // Parameter measured from the rightmost point; y grows downward.
        const qreal a = qDegreesToRadians(degreesBelow);
        return tilt.map(QPointF(0.54 * s * std::cos(a), 0.18 * s * std::sin(a)));
    };
    return {box.center(), onRing(25), onRing(-25), box.topLeft() + QPointF(2, 2)};
}

TEST(OrbGlyphTest, RingPassesBehindAboveAndInFrontBelow)
{
    const QRectF box(10, 10, 100, 100);
    const QColor red(255, 0, 0);
    const QImage image = paintImage({120, 120}, [&](QPainter &p) { paintOrbGlyph(p, box, red); });
    const OrbPoints at = orbPoints(box);
    const auto pixel = [&](QPointF p) { return image.pixelColor(p.toPoint()); };

    const qreal planetRadius = 0.33 * 100;
    ASSERT_GT(QLineF(at.frontRing, box.center()).length(), planetRadius + 5);
    ASSERT_GT(QLineF(at.backRing, box.center()).length(), planetRadius + 5);

    EXPECT_EQ(pixel(at.frontRing), red) << "the lower half is drawn at full strength";
    EXPECT_NEAR(pixel(at.backRing).red(), 153, 3) << "the upper half at 0.6";
    EXPECT_EQ(pixel(at.backRing).green(), 0);
    EXPECT_EQ(pixel(at.outside), QColor(Qt::black));

    // The planet takes the colour; only its highlight is white, brightest up and left.
    const QColor centre = pixel(at.centre);
    EXPECT_EQ(centre.red(), 255);
    EXPECT_GT(centre.green(), 15);
    const QColor shine = image.pixelColor(QPoint(10 + 50 - 33 + 21, 10 + 50 - 33 + 18));
    EXPECT_GT(shine.green(), centre.green() + 30);
    // Right of centre, clear of the front ring and of the highlight: the plain colour.
    EXPECT_EQ(image.pixelColor(QPoint(60 + 28, 60)), red);
}

TEST(OrbGlyphTest, SizedByTheShorterSideAndNeverThinnerThanOnePixel)
{
    // Wider than tall: sized by the height, centred across.
    const QImage wide = paintImage({200, 40}, [](QPainter &p) {
        paintOrbGlyph(p, QRectF(0, 0, 200, 40), Qt::white);
    });
    const QRect inked = [&] {
        QRect r;
        for (int y = 0; y < wide.height(); ++y)
            for (int x = 0; x < wide.width(); ++x)
                if (isInked(wide.pixelColor(x, y)))
                    r |= QRect(x, y, 1, 1);
        return r;
    }();
    EXPECT_NEAR(inked.center().x(), 100, 1.5);
    EXPECT_NEAR(inked.width(), 1.08 * 40 * std::cos(qDegreesToRadians(22.0)) + 4, 6)
        << "the ring reaches past the planet's box";

    // At 6 px the ring's line is held at 1 px, so the ring stays visible outside the planet.
    const QImage tiny = paintImage({12, 12}, [](QPainter &p) {
        paintOrbGlyph(p, QRectF(3, 3, 6, 6), Qt::white);
    });
    EXPECT_GT(countPixels(tiny, QRect(0, 0, 12, 12), isInked), 20);
}

} // namespace
