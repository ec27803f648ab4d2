/*
 * Builds a closed path, clockwise from the top edge, of straight edges and corners made of three
 * cubics each. Corners that don't fit become circular arcs, and capsulePath() relies on this: its
 * radius of half the shorter side is always too large for the longer corners.
 */
#include "look/ContinuousShapes.h"

#include <algorithm>

namespace {

// Control points of one continuous corner, in multiples of the radius, measured from the
// corner along the incoming edge (a) and toward the outgoing edge (b).
constexpr qreal kExtent = 1.52866483;
// The controls at kC1 and kC2 lie on the edge itself, so the curve leaves it without a kink.
constexpr qreal kC1 = 1.08849323;
constexpr qreal kC2 = 0.86840689;
// The paired constants are used once as they stand and once with a and b swapped, which makes each
// corner symmetric about its diagonal.
constexpr qreal kP1a = 0.63149399;
constexpr qreal kP1b = 0.07491100;
constexpr qreal kC3a = 0.37282392;
constexpr qreal kC3b = 0.16906013;

} // namespace

QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    // A rect with negative width or height is turned the right way round before it is measured.
    const QRectF r = rect.normalized();
    if (r.width() <= 0 || r.height() <= 0)
        return path;
    const qreal half = std::min(r.width(), r.height()) / 2;
    const qreal rad = std::clamp(radius, qreal(0), half);
    if (rad <= 0) {
        path.addRect(r);
        return path;
    }
    // Two corners share each edge, so each may take up at most half the shorter side. With a side
    // of 40, radius 13 needs 19.9 of the 20 available and keeps the smooth corner; radius 14 needs
    // 21.4 and gets arcs.
    if (rad * kExtent > half) {
        path.addRoundedRect(r, rad, rad);
        return path;
    }

    const qreal l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    const qreal e = kExtent * rad;

    path.moveTo(l + e, t);
    // top-right
    path.lineTo(rt - e, t);
    // The first cubic eases off the edge, the second crosses the diagonal and the third mirrors
    // the first onto the next edge.
    path.cubicTo(rt - kC1 * rad, t, rt - kC2 * rad, t, rt - kP1a * rad, t + kP1b * rad);
    path.cubicTo(rt - kC3a * rad, t + kC3b * rad, rt - kC3b * rad, t + kC3a * rad,
                 rt - kP1b * rad, t + kP1a * rad);
    path.cubicTo(rt, t + kC2 * rad, rt, t + kC1 * rad, rt, t + e);
    // bottom-right
    path.lineTo(rt, b - e);
    // The incoming edge is now the vertical one, so the a distances apply to y first.
    path.cubicTo(rt, b - kC1 * rad, rt, b - kC2 * rad, rt - kP1b * rad, b - kP1a * rad);
    path.cubicTo(rt - kC3b * rad, b - kC3a * rad, rt - kC3a * rad, b - kC3b * rad,
                 rt - kP1a * rad, b - kP1b * rad);
    path.cubicTo(rt - kC2 * rad, b, rt - kC1 * rad, b, rt - e, b);
    // bottom-left
    path.lineTo(l + e, b);
    path.cubicTo(l + kC1 * rad, b, l + kC2 * rad, b, l + kP1a * rad, b - kP1b * rad);
    path.cubicTo(l + kC3a * rad, b - kC3b * rad, l + kC3b * rad, b - kC3a * rad,
                 l + kP1b * rad, b - kP1a * rad);
    path.cubicTo(l, b - kC2 * rad, l, b - kC1 * rad, l, b - e);
    // top-left
    path.lineTo(l, t + e);
    path.cubicTo(l, t + kC1 * rad, l, t + kC2 * rad, l + kP1b * rad, t + kP1a * rad);
    path.cubicTo(l + kC3b * rad, t + kC3a * rad, l + kC3a * rad, t + kC3b * rad,
                 l + kP1a * rad, t + kP1b * rad);
    path.cubicTo(l + kC2 * rad, t, l + kC1 * rad, t, l + e, t);
    // The last cubic already ends at the starting point, so closing adds no visible line.
    path.closeSubpath();
    return path;
}

QPainterPath capsulePath(const QRectF &rect)
{
    return continuousRoundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}
