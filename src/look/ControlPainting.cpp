/*
 * Paints cards, pills, chips and the switch from the paths of ContinuousShapes. Where a control
 * has a rim, strokeInsideRoundedRect() lays it over the fill, within the same rect. The painters
 * restore the state they change, except paintChipCapsule(), whose caller has to save and restore
 * around it.
 */
#include "look/ControlPainting.h"

#include "look/ContinuousShapes.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>

namespace {

// Blends alpha along with the colour, since the switch's off track is white told apart only by its
// opacity. t must lie within 0 to 1, which the caller sees to by clamping.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    const auto lerp = [t](qreal x, qreal y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())),
                            float(lerp(a.blueF(), b.blueF())), float(lerp(a.alphaF(), b.alphaF())));
}

} // namespace

qreal CardLook::rimWidth(Surface surface)
{
    return surface == Surface::moonlight ? 0.75 : 0.5;
}

void strokeInsideRoundedRect(QPainter &painter, const QRectF &rect, qreal radius,
                             const QBrush &brush, qreal lineWidth)
{
    // The line's middle runs half a width inside the edge: a width of 1 covers the outermost 1 of
    // the rect. A rect no larger than the line width leaves no inset, and nothing is drawn.
    const qreal half = lineWidth / 2;
    const QRectF inset = rect.adjusted(half, half, -half, -half);
    if (inset.width() <= 0 || inset.height() <= 0)
        return;
    // Filled as an outline rather than stroked: the raster engine draws pens of a pixel or
    // less as centred hairlines, which would spill half a line outside the rect.
    QPainterPathStroker stroker;
    stroker.setWidth(lineWidth);
    stroker.setCapStyle(Qt::FlatCap);
    // Mitred joins keep the corners square when the radius is 0.
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(10);
    // The radius shrinks by the same half, so the line's outer edge comes back to about the radius
    // asked for.
    const QPainterPath line =
        stroker.createStroke(continuousRoundedRect(inset, std::max(qreal(0), radius - half)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(line, brush);
    painter.restore();
}

void strokePenInsideRoundedRect(QPainter &painter, const QRectF &rect, qreal radius, const QBrush &brush,
                                qreal lineWidth, qreal dashOn, qreal dashOff)
{
    const qreal half = lineWidth / 2;
    // Flat caps keep dashes at the length asked for; other caps would lengthen each by a line
    // width.
    QPen pen(brush, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt counts dash patterns in pen widths, so points are divided by the width: a dash of 4 with
    // a line of 2 becomes 2. The line width must be above 0 here.
    if (dashOn > 0)
        pen.setDashPattern({dashOn / lineWidth, dashOff / lineWidth});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    // drawPath() would otherwise fill the shape with the painter's current brush.
    painter.setBrush(Qt::NoBrush);
    // A radius below half the line width turns negative here, and continuousRoundedRect() takes it
    // as 0.
    painter.drawPath(continuousRoundedRect(rect.adjusted(half, half, -half, -half), radius - half));
    painter.restore();
}

void paintChipCapsule(QPainter &painter, const QRectF &rect, bool lifted, bool hovering, qreal liftedTilt)
{
    // Set without a save, so antialiasing stays on for the caller too.
    painter.setRenderHint(QPainter::Antialiasing);
    if (lifted) {
        // Moving the centre to the origin and back makes the chip turn in place.
        painter.translate(rect.center());
        painter.rotate(liftedTilt);
        painter.translate(-rect.center());
    }
    const QPainterPath capsule = capsulePath(rect);
    // Lifted wins over hovering when both are set.
    if (lifted)
        painter.fillPath(capsule, Qt::black);
    else if (hovering)
        painter.fillPath(capsule, Theme::hoverFill());
    // The rim's own save and restore nest inside the turn, so it is drawn turned and the turn
    // remains afterwards.
    strokeInsideRoundedRect(painter, rect, rect.height() / 2, (lifted ? Theme::brightRim() : Theme::rim()).brush(rect),
                            1);
}

void paintCardBackground(QPainter &painter, const QRectF &rect, Surface surface)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // Only the fill depends on this test; the rim below is drawn on both surfaces.
    if (surface == Surface::moonlight) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(rect, CardLook::cornerRadius),
                         QColor::fromRgbF(1, 1, 1, CardLook::moonlightFillOpacity));
        painter.restore();
    }
    strokeInsideRoundedRect(painter, rect, CardLook::cornerRadius, Theme::rim().brush(rect),
                            CardLook::rimWidth(surface));
}

void paintGlassPill(QPainter &painter, const QRectF &rect, bool pressed)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsulePath(rect), QColor::fromRgbF(1, 1, 1, pressed ? 0.16 : 0.07));
    painter.restore();
    // Half the shorter side is the radius capsulePath() uses, so rim and fill keep the same shape.
    strokeInsideRoundedRect(painter, rect, std::min(rect.width(), rect.height()) / 2,
                            Theme::rim().brush(rect), 1.0);
}

void paintProminentPill(QPainter &painter, const QRectF &rect, bool pressed)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Opaque at rest; while pressed a fifth of what lies behind shows through.
    painter.fillPath(capsulePath(rect), QColor::fromRgbF(1, 1, 1, pressed ? 0.8 : 1.0));
    painter.restore();
}

void paintNotchSwitch(QPainter &painter, const QPointF &origin, qreal progress)
{
    using namespace NotchSwitchLook;
    // A progress outside 0 to 1 can't push the knob out of the track or the colour past its ends.
    const qreal p = std::clamp(progress, qreal(0), qreal(1));
    const QRectF track(origin, QSizeF(width, height));
    const QColor off = QColor::fromRgbF(1, 1, 1, offOpacity);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsulePath(track), mix(off, Theme::green(), p));
    // 30 - 2 × 2 - 14 leaves 12 to travel, so the knob's left edge runs from 2 to 14 and its right
    // edge ends 2 short of the track's.
    const qreal travel = width - 2 * inset - knob;
    const QRectF knobRect(origin.x() + inset + travel * p, origin.y() + inset, knob, knob);
    // Without this the knob would be outlined with the caller's pen.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
    painter.restore();
}
