#pragma once

#include <QBrush>
#include <QRectF>

class QPainter;

// The app's own orb: a planet with a tilted ring whose upper half passes behind it and whose
// lower half passes in front. Drawn centred in `box`, sized by its shorter side, in the
// foreground brush; only the highlight on the planet is always white.
void paintOrbGlyph(QPainter &painter, const QRectF &box, const QBrush &foreground);

namespace OrbGeometry {
inline constexpr qreal ringWidth = 1.08;   // × the shorter side
inline constexpr qreal ringHeight = 0.36;
inline constexpr qreal ringTilt = -22;      // degrees, counter-clockwise on screen
inline constexpr qreal planetDiameter = 0.66;
inline constexpr qreal lineWidth = 0.09;    // at least 1 pt
inline constexpr qreal backRingOpacity = 0.6;
} // namespace OrbGeometry
