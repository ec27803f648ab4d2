#include "look/OrbGlyph.h"
#include "look/Symbols.h"

#include "Rendering.h"

#include <QRawFont>

#include <gtest/gtest.h>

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

} // namespace
