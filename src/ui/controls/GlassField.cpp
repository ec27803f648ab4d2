#include "ui/controls/GlassField.h"

#include "look/Theme.h"

#include <QPainter>

namespace GlassField {

void paintBehind(QPainter &painter, const QPainterPath &shape)
{
    const QRectF box = shape.boundingRect();
    // The ultra-thin material: a translucent dark layer.
    painter.fillPath(shape, QColor(30, 32, 38, 150));
    QLinearGradient soft(box.topLeft(), box.bottomLeft());
    soft.setColorAt(0, QColor(255, 255, 255, int(0.13 * 255)));
    soft.setColorAt(1, QColor(255, 255, 255, int(0.03 * 255)));
    painter.fillPath(shape, soft);
}

void paintOver(QPainter &painter, const QPainterPath &shape, bool focused)
{
    const QRectF box = shape.boundingRect();
    const ThemeGradient &edge = focused ? Theme::edgeFocused() : Theme::edge();
    // Stroked inside its border: clip to the shape and draw a double-width line.
    painter.save();
    painter.setClipPath(shape);
    painter.setPen(QPen(edge.brush(box), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

} // namespace GlassField
