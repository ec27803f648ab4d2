/*
 * Builds a chat bubble's outline as one path, a rounded rectangle united with a small curved tail,
 * and holds the shared bubble colour.
 */
#include "ui/controls/BubbleShape.h"

#include "look/ContinuousShapes.h"

#include <algorithm>

QPainterPath bubbleShape(const QRectF &rect, BubbleTail tail)
{
    // A bubble 30 high gets radius 15; from 36 up it stays 18.
    const qreal r = std::min(rect.height() / 2, 18.0);
    QPainterPath body = continuousRoundedRect(rect, r);
    if (tail == BubbleTail::none)
        return body;
    // Mirrors the tail: x + 6 * s lies 6 outside the body on either side.
    const qreal s = tail == BubbleTail::trailing ? 1 : -1;
    const qreal x = tail == BubbleTail::trailing ? rect.right() : rect.left();
    const qreal b = rect.bottom();
    QPainterPath t;
    t.moveTo(x - 14 * s, b - 17);
    t.lineTo(x - 2 * s, b - 12);
    t.quadTo(x - 0.5 * s, b - 2, x + 6 * s, b + 0.5);
    t.quadTo(x - 6 * s, b + 1, x - 16 * s, b - 3);
    t.closeSubpath();
    body.setFillRule(Qt::WindingFill);
    return body.united(t);
}

const QColor &personBubbleBlue()
{
    static const QColor blue = QColor::fromRgbF(0.04f, 0.52f, 1.f);
    return blue;
}
