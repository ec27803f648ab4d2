#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

// Text whose digits all take the widest digit's advance, so a count-down keeps its width (Qt has
// no call for the font's own tabular figures). The width and the drawing share one measure, so
// what the layout reckons with is what shows.

// The system font at `points` of the notch's layout (the screen's logical pixels), in `weight`.
QFont layoutFont(double points, QFont::Weight weight);

double tabularTextWidth(const QFont &font, const QString &text);
// Draws `text` with its baseline starting at `origin`, each digit centred in the widest digit's
// advance.
void drawTabularText(QPainter &painter, const QPointF &origin, const QFont &font, const QString &text);
