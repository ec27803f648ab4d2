#pragma once

#include <QBrush>
#include <QChar>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// Views name symbols by their system names ("hand.raised.fill"). This is the one table that
// maps those names to glyphs of the Material icon font; the app's own "ombrel.orb" is drawn
// by hand in the box of a filled circle.

// The glyph for a symbol name; names the table does not know get the fallback glyph.
QChar symbolGlyph(const QString &name);
bool isKnownSymbol(const QString &name);
QChar fallbackSymbolGlyph();
QStringList knownSymbolNames(); // sorted

// The icon font, registered with the application once. Needs a GUI application; without one,
// or when the font file is missing, there is no family and symbols draw as a plain ring.
QString symbolFontFamily();
QFont symbolFont(qreal pixelSize);

// The square a symbol fills for text of a given size in points: the font's glyphs keep a
// margin inside their square, so the square is a little larger than the text.
qreal symbolBoxSize(qreal fontSize);

// Draws the symbol centred in `rect`, its glyph square as large as the shorter side.
void paintSymbol(QPainter &painter, const QRectF &rect, const QString &name, const QBrush &brush);

// Where a filled circle's glyph lies when a symbol is drawn in `rect`: the box the orb fills.
QRectF symbolCircleBox(const QRectF &rect);
