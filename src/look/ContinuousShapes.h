#pragma once

#include <QPainterPath>
#include <QRectF>

// Rounded rectangles with continuous (curvature-smooth) corners: each corner eases out of the
// straight edge over about 1.53 × the radius instead of joining a circular arc abruptly.
// Where the rectangle is too small for that, the corners fall back to circular arcs, so a
// capsule stays a capsule.
QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius);

// A capsule: corner radius half the shorter side.
QPainterPath capsulePath(const QRectF &rect);
