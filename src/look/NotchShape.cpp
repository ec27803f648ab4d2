/*
 * Builds the panel's outline as a painter path, either hanging from the top edge or floating below
 * it, and lets animations blend one shape into another. Filling and stroking share one static
 * builder, so both follow the same curve; they differ only in whether the top edge is closed.
 */
#include "look/NotchShape.h"

#include "look/ContinuousShapes.h"

#include <QVariantAnimation>

#include <algorithm>

QPainterPath NotchShape::outline(const QRectF &rect, double topRadius, double bottomRadius,
                                 double gap)
{
    QPainterPath path;
    const double width = rect.width();
    const double height = rect.height();

    if (gap > 0) {
        const double innerWidth = width - 2 * topRadius;
        const double innerHeight = height - gap;
        if (innerWidth <= 0 || innerHeight <= 0)
            return path;
        // The radius stops at half the shorter inner side: an inner area of 280 × 54 with
        // bottomRadius 40 gives 27.
        const double r = std::min({innerHeight / 2, bottomRadius, innerWidth / 2});
        return continuousRoundedRect(
            QRectF(rect.left() + topRadius, rect.top() + gap, innerWidth, innerHeight), r);
    }

    if (width <= 0 || height <= 0)
        return path;
    // The limits keep the two flares and the two bottom corners from overlapping in small
    // rectangles. For 200 × 32 with radii 10 and 20, t is 10 and b is min(90, 22, 20) = 20.
    const double t = std::min(height / 2, std::min(width / 4, topRadius));
    const double b = std::max(0.0, std::min({(width - 2 * t) / 2, height - t, bottomRadius}));
    // Distance of the control points from the corner. A circular arc would need about 0.45 b, so
    // this corner is slightly fuller.
    const double k = 0.38 * b;
    const double minX = rect.left(), maxX = rect.right(), minY = rect.top(), maxY = rect.bottom();

    path.moveTo(minX, minY);
    path.quadTo(minX + t, minY, minX + t, minY + t);
    path.lineTo(minX + t, maxY - b);
    path.cubicTo(minX + t, maxY - k, minX + t + k, maxY, minX + t + b, maxY);
    path.lineTo(maxX - t - b, maxY);
    path.cubicTo(maxX - t - k, maxY, maxX - t, maxY - k, maxX - t, maxY - b);
    path.lineTo(maxX - t, minY + t);
    path.quadTo(maxX - t, minY, maxX, minY);
    return path;
}

QPainterPath NotchShape::outline(const QRectF &rect) const
{
    return outline(rect, topRadius, bottomRadius, gap);
}

QPainterPath NotchShape::path(const QRectF &rect) const
{
    QPainterPath p = outline(rect);
    if (gap <= 0 && !p.isEmpty())
        p.closeSubpath();
    return p;
}

NotchShape NotchShape::interpolated(const NotchShape &from, const NotchShape &to, double progress)
{
    // Progress is not clamped, so an overshooting easing runs past the target: gap 8 to 0 at
    // progress 1.1 gives −0.8, which still draws the hanging form.
    const auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    return {mix(from.topRadius, to.topRadius), mix(from.bottomRadius, to.bottomRadius),
            mix(from.gap, to.gap)};
}

namespace {

QVariant interpolateNotchShape(const NotchShape &from, const NotchShape &to, qreal progress)
{
    return QVariant::fromValue(NotchShape::interpolated(from, to, progress));
}

} // namespace

void registerNotchShapeAnimation()
{
    static const bool registered = [] {
        qRegisterAnimationInterpolator<NotchShape>(interpolateNotchShape);
        return true;
    }();
    Q_UNUSED(registered);
}
