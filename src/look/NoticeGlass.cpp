/*
 * Paints notice backgrounds by stacking translucent fills over one path, darkest first, and
 * finishing with a light rim. The gradients run down the path's bounding box, so they stretch with
 * the shape.
 */
#include "look/NoticeGlass.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

QColor rgba(int r, int g, int b, double alpha)
{
    QColor c(r, g, b);
    c.setAlphaF(float(alpha));
    return c;
}

QColor white(double alpha)
{
    return rgba(255, 255, 255, alpha);
}

} // namespace

void paintDarkGlass(QPainter &painter, const QPainterPath &shape)
{
    // Antialiasing and clipping are whatever the caller has set; paintNoticeGlass turns
    // antialiasing on before it calls this.
    painter.fillPath(shape, rgba(18, 18, 22, 0.78));
}

void paintNoticeGlass(QPainter &painter, const QPainterPath &shape)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = shape.boundingRect();
    paintDarkGlass(painter, shape);
    QLinearGradient night(box.topLeft(), box.bottomLeft());
    night.setColorAt(0, rgba(12, 16, 32, 0.8));
    night.setColorAt(1, rgba(34, 44, 74, 0.66));
    painter.fillPath(shape, night);
    QLinearGradient sheen(box.topLeft(), box.bottomLeft());
    sheen.setColorAt(0, white(0.13));
    sheen.setColorAt(0.45, white(0.02));
    sheen.setColorAt(1, white(0));
    painter.fillPath(shape, sheen);
    // The rim inside the edge: the stroke's outer half is clipped away.
    QLinearGradient rim(box.topLeft(), box.bottomLeft());
    rim.setColorAt(0, white(0.55));
    rim.setColorAt(0.5, white(0.1));
    rim.setColorAt(1, white(0.28));
    // Intersecting keeps a clip the caller has already set. The pen is 2 wide and centred on the
    // outline, which leaves 1 inside.
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.strokePath(shape, QPen(QBrush(rim), 2));
    painter.restore();
}
