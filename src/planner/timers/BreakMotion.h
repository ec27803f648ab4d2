#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>

// The motion of the break screen's breathing ring and of the drifting glows, as functions of the
// seconds since the picture started, so the views only paint what these answer.

// The breathing ring in a frame: the ring's square (diameter the smaller of the width and the
// height less the 22-point label band and a 16-point gap, its bottom 38 points above the frame's
// bottom) and the label band along the bottom. Top-down coordinates.
struct BreathRingLayout final
{
    QRectF ring;
    QRectF labels;
};
BreathRingLayout breathRingLayout(QSizeF size);

inline constexpr double breathSeconds = 10;
// The ring's scale: 0.84 → 1 over the first 4 s (breathing in), back to 0.84 over the next 6 s,
// each stretch eased in and out.
double breathScale(double elapsed);
// The labels' opacity: "Breathe in" shows while the ring grows, "Breathe out" while it shrinks.
double breatheInOpacity(double elapsed);
double breatheOutOpacity(double elapsed);

// One drifting glow: its colour, its size as a share of the larger side, the ellipse it drifts
// along (fractions of the width and height, origin bottom left as the glows were laid out) and
// the seconds of one round.
struct FlowGlow final
{
    QColor colour;
    double sizeFactor = 1;
    QRectF ellipse;
    double period = 60;
};
const std::array<FlowGlow, 4> &flowGlows();

// Where glow `index` stands after `elapsed` seconds in a field of `size`, top-down coordinates:
// it moves at an even pace round its ellipse, starting at the ellipse's rightmost point and
// going up first, each glow a quarter round further on than the one before.
QPointF flowGlowCentre(int index, double elapsed, QSizeF size);
// The glow's radius: half the side of its square.
double flowGlowRadius(int index, QSizeF size);
// The glow's breathing: opacity 0.65 → 1 and back, each way a quarter of its period.
double flowGlowOpacity(int index, double elapsed);
