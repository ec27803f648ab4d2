/*
 * Prepares the pictures and masks of the glow along an outline. stroke() paints its frames up
 * front and returns a layer whose functions merely pick a frame and an opacity for a given time,
 * so no stroke is painted or blurred again while it plays. The other functions give the canvas
 * that the pictures start from, a mask of the outline, and regions that tell which pixels a line
 * or mask covers.
 */
#include "ui/ambient/GlowLayers.h"

#include "look/Blur.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>

namespace {

QColor mix(const QColor &a, const QColor &b, double t)
{
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    const auto lerp = [t](float u, float v) { return float(u + (v - u) * t); };
    return QColor::fromRgbF(lerp(x.redF(), y.redF()), lerp(x.greenF(), y.greenF()), lerp(x.blueF(), y.blueF()),
                            lerp(x.alphaF(), y.alphaF()));
}

} // namespace

namespace GlowLayers {

QImage canvas(const QSizeF &bounds, qreal scale)
{
    // Bounds of 200 × 40 at scale 2 make 400 × 80 pixels, which painters still address in points.
    // At least one pixel each way is kept, since a QImage without pixels can't be painted on.
    QImage image((bounds * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    return image;
}

QImage outlineMask(const QPainterPath &path, double width, const QSizeF &bounds, qreal scale)
{
    QImage mask = canvas(bounds, scale);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    return mask;
}

QRegion coverage(const QImage &mask)
{
    QRegion region;
    const QImage image = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // The header doesn't advance x; the body does, by one for a clear pixel or by a whole run.
        // Alphas 0, 5, 9, 0 yield a single rectangle at x = 1, 2 wide.
        for (int x = 0; x < image.width();) {
            if (!qAlpha(row[x])) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && qAlpha(row[x]))
                ++x;
            region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

QRegion lineRegion(const QPainterPath &path, double width)
{
    QPainterPathStroker stroker;
    // One extra unit on each side, which also absorbs the rounding to whole coordinates below.
    stroker.setWidth(width + 2);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return QRegion(stroker.createStroke(path).toFillPolygon().toPolygon());
}

AnimationLayer stroke(const QPainterPath &path, const QList<NotchGlowTint> &tints, bool orbit, bool soft,
                      const QSizeF &bounds, qreal scale)
{
    const GlowStyle style = GlowStyle::of(tints);
    // An empty list falls back to the Claude tint. A second tint turns the swing on; further ones
    // add no colour to the frames.
    const NotchGlowTint first = tints.value(0, NotchGlowTint::claude());
    const bool swings = tints.size() > 1;
    const NotchGlowTint second = swings ? tints.at(1) : first;

    AnimationLayer layer;
    layer.rect = QRectF(QPointF(0, 0), bounds);
    const int steps = swings ? swingSteps : 1;
    for (int i = 0; i < steps; ++i) {
        // Nine steps run from 0 to 1 in eighths, so frame 4 is the even mix. A single step takes 0
        // and avoids dividing by zero.
        const double t = steps > 1 ? double(i) / (steps - 1) : 0;
        const QColor strokeColor = mix(first.stroke(orbit), second.stroke(orbit), t);
        const QColor shadowColor = mix(first.base(), second.base(), t);
        // The shadow follows the stroke widened by a point, softened once.
        QImage image = canvas(bounds, scale);
        if (soft) {
            {
                // The inner block ends this painter before the image is handed on to be blurred.
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(shadowColor, style.strokeWidth + 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPath(path);
            }
            image = blurredImage(image, style.shadowRadius);
            // Set again on the blurred result, so that the stroke below is painted in points at
            // the same scale as its shadow.
            image.setDevicePixelRatio(scale);
        }
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(strokeColor, style.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(path);
        }
        layer.frames.append(image);
    }
    // Captured by value, because the layer calls this after stroke() has returned. The breath
    // follows the first tint even while the colours swing.
    layer.opacity = [first, style](double seconds) { return glowBreath(first, style, seconds); };
    if (swings) {
        // A swing of 0.5 picks frame 4 of 0 to 8. glowSwing() has to stay within 0 and 1 for the
        // index to be in range.
        layer.pick = [steps](double seconds) { return int(std::lround(glowSwing(seconds) * (steps - 1))); };
    }
    return layer;
}

} // namespace GlowLayers
