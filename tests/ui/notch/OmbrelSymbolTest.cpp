/*
 * Checks how the symbol widget picks its size, colour and drawing, by rendering it to an image and
 * counting or comparing pixels.
 */
#include "ui/notch/OmbrelSymbol.h"
#include "look/Symbols.h"

#include "Rendering.h"


#include <gtest/gtest.h>


namespace {

TEST(OmbrelSymbolTest, TakesItsSizeFromTheFontAndItsColourFromThePalette)
{
    OmbrelSymbol symbol("xmark");
    QFont font = symbol.font();
    font.setPixelSize(20);
    symbol.setFont(font);
    // A 20 pixel font gives a 24 pixel square; the explicit size set next replaces that.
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
    // The palette still holds green here, so a single green pixel would mean the foreground colour
    // had not fully replaced it.
    EXPECT_EQ(countPixels(blue, blue.rect(), [](const QColor &c) { return c.green() > 0; }), 0);
    EXPECT_GT(countPixels(blue, blue.rect(), [](const QColor &c) { return c.blue() > 200; }), 30);

    symbol.setName("ombrel.orb");
    const QImage orb = renderWidget(symbol);
    // The widget must match a direct paintSymbol call pixel for pixel, at the same 30 by 30 size
    // and colour.
    const QImage expected = paintImage(symbol.size(), [&](QPainter &p) {
        paintSymbol(p, QRectF(0, 0, 30, 30), "ombrel.orb", QColor(0, 0, 255));
    });
    EXPECT_EQ(orb, expected);
}

} // namespace
