#include "ui/controls/OmbrelSymbol.h"
#include "look/OrbGlyph.h"
#include "look/Symbols.h"

#include "Rendering.h"

#include <QRawFont>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SymbolFontTest, IsRegisteredOnceAndHoldsEveryGlyphOfTheTable)
{
    const QString family = symbolFontFamily();
    ASSERT_FALSE(family.isEmpty()) << "the icon font package is installed by the install script";
    EXPECT_EQ(symbolFontFamily(), family);

    const QRawFont raw = QRawFont::fromFont(symbolFont(24));
    ASSERT_TRUE(raw.isValid());
    for (const QString &name : knownSymbolNames())
        EXPECT_TRUE(raw.supportsCharacter(symbolGlyph(name))) << name.toStdString();
    EXPECT_TRUE(raw.supportsCharacter(fallbackSymbolGlyph()));
}

TEST(SymbolFontTest, PaintsTheGlyphInsideItsRectInTheGivenColour)
{
    const QRect area(8, 8, 32, 32);
    const QImage cross = paintImage({48, 48}, [&](QPainter &p) {
        paintSymbol(p, area, "xmark", QColor(255, 0, 0));
    });
    // Ink only inside the square, all of it red.
    EXPECT_EQ(countPixels(cross, cross.rect(), isInked),
              countPixels(cross, area, isInked));
    EXPECT_GT(countPixels(cross, area, isInked), 60);
    EXPECT_EQ(countPixels(cross, cross.rect(), [](const QColor &c) { return c.green() > 0 || c.blue() > 0; }), 0);
    // A cross is inked at its centre; a ring is not, but is at its left edge.
    EXPECT_GT(cross.pixelColor(24, 24).red(), 200);

    const QImage ring = paintImage({48, 48}, [&](QPainter &p) {
        paintSymbol(p, area, "circle", Qt::white);
    });
    EXPECT_LT(ring.pixelColor(24, 24).red(), 20);
    EXPECT_GT(countPixels(ring, QRect(10, 22, 5, 4), isInked), 0);

    // Names the table does not know draw the fallback glyph, never nothing.
    const QImage unknown = paintImage({48, 48}, [&](QPainter &p) {
        paintSymbol(p, area, "no.such.symbol", Qt::white);
    });
    EXPECT_GT(countPixels(unknown, area, isInked), 60);
    EXPECT_NE(unknown, ring);
}

TEST(SymbolFontTest, TheOrbFillsTheBoxOfAFilledCircle)
{
    const QRectF rect(0, 0, 24, 24);
    const QRectF box = symbolCircleBox(rect);
    // The font's filled circle is 20 units across in its 24-unit square.
    EXPECT_NEAR(box.width(), 20, 1);
    EXPECT_NEAR(box.height(), 20, 1);
    EXPECT_NEAR(box.center().x(), 12, 0.5);
    EXPECT_NEAR(box.center().y(), 12, 0.5);

    const QImage orb = paintImage({24, 24}, [&](QPainter &p) {
        paintSymbol(p, rect, "ombrel.orb", Qt::white);
    });
    const QImage direct = paintImage({24, 24}, [&](QPainter &p) {
        paintOrbGlyph(p, box, Qt::white);
    });
    EXPECT_EQ(orb, direct);
}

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

TEST(OmbrelSymbolTest, TakesItsSizeFromTheFontAndItsColourFromThePalette)
{
    OmbrelSymbol symbol("xmark");
    QFont font = symbol.font();
    font.setPixelSize(20);
    symbol.setFont(font);
    EXPECT_EQ(symbol.sizeHint(), QSize(24, 24));
    symbol.setSymbolSize(30);
    EXPECT_EQ(symbol.sizeHint(), QSize(30, 30));
    symbol.resize(symbol.sizeHint());

    QPalette palette = symbol.palette();
    palette.setColor(QPalette::WindowText, QColor(0, 255, 0));
    symbol.setPalette(palette);
    const QImage green = renderWidget(symbol);
    EXPECT_GT(countPixels(green, green.rect(), [](const QColor &c) { return c.green() > 200 && c.red() == 0; }), 30);

    symbol.setForeground(QColor(0, 0, 255));
    const QImage blue = renderWidget(symbol);
    EXPECT_EQ(countPixels(blue, blue.rect(), [](const QColor &c) { return c.green() > 0; }), 0);
    EXPECT_GT(countPixels(blue, blue.rect(), [](const QColor &c) { return c.blue() > 200; }), 30);

    symbol.setName("ombrel.orb");
    const QImage orb = renderWidget(symbol);
    const QImage expected = paintImage(symbol.size(), [&](QPainter &p) {
        paintSymbol(p, QRectF(0, 0, 30, 30), "ombrel.orb", QColor(0, 0, 255));
    });
    EXPECT_EQ(orb, expected);
}

} // namespace
