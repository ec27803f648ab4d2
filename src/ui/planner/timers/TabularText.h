#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Draws one line with every digit in a cell of the widest digit's width, so a counting clock
// keeps still instead of jiggling as its digits change.
void drawTabularText(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text,
                     const QFont &font);
// The width that line takes.
double tabularTextWidth(const QString &text, const QFont &font);
