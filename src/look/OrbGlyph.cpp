/*
 * Draws the orb in layers whose order makes the depth: the whole ring faintly, the planet over it,
 * then the lower half of the ring at full strength on top.
 */
#include "look/OrbGlyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include <algorithm>

void paintOrbGlyph(QPainter &painter, const QRectF &box, const QBrush &foreground)
{
    using namespace OrbGeometry;
    const qreal s = std::min(box.width(), box.height());
    if (s <= 0)
        return;
    const QPointF centre = box.center();
    // A shorter side of 24 gives a line of 2.16; below about 11 the minimum of 1 takes over.
    const qreal lw = std::max(lineWidth * s, qreal(1));

    QPen pen(foreground, lw, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);

    // Laid around the origin so that the tilt turns the ring about its own centre; the transform
    // rotates points first and then moves them to the centre.
    const QRectF ring(-ringWidth * s / 2, -ringHeight * s / 2, ringWidth * s, ringHeight * s);
    QTransform tilt;
    tilt.translate(centre.x(), centre.y());
    tilt.rotate(ringTilt);

    QPainterPath wholeRing;
    wholeRing.addEllipse(ring);
    // From the rightmost point through the lower half to the leftmost point.
    QPainterPath frontRing;
    frontRing.arcMoveTo(ring, 0);
    // Qt counts arc angles counter-clockwise, so the negative sweep passes through the bottom.
    frontRing.arcTo(ring, 0, -180);

    const qreal d = planetDiameter * s;
    const QRectF planet(centre.x() - d / 2, centre.y() - d / 2, d, d);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    painter.save();
    // Multiplied, so an opacity set by the caller still counts.
    painter.setOpacity(painter.opacity() * backRingOpacity);
    painter.strokePath(tilt.map(wholeRing), pen);
    painter.restore();

    painter.setPen(Qt::NoPen);
    painter.setBrush(foreground);
    painter.drawEllipse(planet);

    QRadialGradient shine(planet.left() + 0.32 * d, planet.top() + 0.28 * d, d / 2);
    shine.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.32));
    shine.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    painter.setBrush(shine);
    painter.drawEllipse(planet);

    painter.strokePath(tilt.map(frontRing), pen);
    painter.restore();
}
