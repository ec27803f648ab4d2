#pragma once

#include <QRectF>

class QPainter;

// The frosted card behind small pop-up questions: a dim glass fill, the moonlight blues from
// deep to light, a faint white sheen at the top, and a bright rim stroked inside the edge of a
// continuous rounded rectangle. There is no live blur of what lies behind: in its place a nearly
// opaque dark fill, so the page under the card cannot read through its text.
namespace PopupGlass {

inline constexpr qreal materialOpacity = 0.94;
inline constexpr qreal deepOpacity = 0.72;
inline constexpr qreal lightOpacity = 0.58;

// Glass and tints, clipped to the shape.
void paintBackground(QPainter &painter, const QRectF &rect, qreal radius);
// The 1-point rim over the content.
void paintRim(QPainter &painter, const QRectF &rect, qreal radius);

} // namespace PopupGlass
