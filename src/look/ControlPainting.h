#pragma once

#include "look/Theme.h"

#include <QPainterPath>
#include <QRectF>

class QPainter;

// Drawing of the shared card and pill looks, kept apart from the widgets so every view (and
// the tests) draws exactly the same shapes. All of it paints antialiased and leaves the
// painter's state as it found it.

namespace CardLook {
inline constexpr qreal cornerRadius = 14;
inline constexpr qreal moonlightFillOpacity = 0.055;
qreal rimWidth(Surface surface); // 0.5 on the notch, 0.75 on moonlight
} // namespace CardLook

// The card look: a continuous rounded rectangle (radius 14), filled faintly on moonlight and
// not at all on the notch, with the rim gradient stroked inside its edge.
void paintCardBackground(QPainter &painter, const QRectF &rect, Surface surface);

// Strokes `brush` inside the edge of a continuous rounded rectangle: the line follows the
// shape inset by half its width, so all of it stays within `rect`.
void strokeInsideRoundedRect(QPainter &painter, const QRectF &rect, qreal radius,
                             const QBrush &brush, qreal lineWidth);

// The same line drawn with a pen, solid or, when `dashOn` is above 0, in dashes of `dashOn`
// points with gaps of `dashOff` points.
void strokePenInsideRoundedRect(QPainter &painter, const QRectF &rect, qreal radius, const QBrush &brush,
                                qreal lineWidth, qreal dashOn = 0, qreal dashOff = 0);

// The capsule of a chip the editors drag: black with the bright rim for the lifted copy that
// follows the pointer, the hover fill while hovered, else only the rim. The lifted copy is
// turned by `liftedTilt` degrees about its centre, and the painter is left turned so that the
// chip's content, drawn next, turns with it.
void paintChipCapsule(QPainter &painter, const QRectF &rect, bool lifted, bool hovering, qreal liftedTilt);

// The drawn glass capsule behind quiet pills: white at 0.07 (0.16 while pressed) with a
// 1-point rim inside its edge.
void paintGlassPill(QPainter &painter, const QRectF &rect, bool pressed);

// The prominent pill's capsule: white at 1 (0.8 while pressed).
void paintProminentPill(QPainter &painter, const QRectF &rect, bool pressed);

namespace NotchSwitchLook {
inline constexpr qreal width = 30;
inline constexpr qreal height = 18;
inline constexpr qreal knob = 14;
inline constexpr qreal inset = 2;
inline constexpr qreal offOpacity = 0.18;
} // namespace NotchSwitchLook

// The notch switch at `origin` (its top-left corner); `progress` runs from 0 (off: knob at
// the leading end, faint track) to 1 (on: knob at the trailing end, green track).
void paintNotchSwitch(QPainter &painter, const QPointF &origin, qreal progress);
