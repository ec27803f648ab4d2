#pragma once

#include <QMetaType>
#include <QPainterPath>
#include <QRectF>

// The outline of the notch panel in a rectangle (y grows downward; the top edge is the screen
// edge). With `gap` ≤ 0 it hangs from the top edge, flares outward at the two top corners by
// up to `topRadius` and rounds its bottom corners by up to `bottomRadius`. With `gap` > 0 it
// is a floating island instead: a continuous rounded rectangle inset `topRadius` at the sides
// and starting `gap` below the top.
struct NotchShape final
{
    double topRadius = 0;
    double bottomRadius = 0;
    double gap = 0;

    // The closed shape, for filling and clipping.
    QPainterPath path(const QRectF &rect) const;
    // The same geometry left open along the top edge (for gap ≤ 0), so a stroke draws the
    // sides and bottom without a line along the screen edge.
    QPainterPath outline(const QRectF &rect) const;
    static QPainterPath outline(const QRectF &rect, double topRadius, double bottomRadius,
                                double gap);

    // Component-wise interpolation, so any field can animate; the outline kind switches at
    // the first frame where `gap` rises above 0.
    static NotchShape interpolated(const NotchShape &from, const NotchShape &to, double progress);

    friend bool operator==(const NotchShape &, const NotchShape &) = default;
};

Q_DECLARE_METATYPE(NotchShape)

// Lets QVariantAnimation animate NotchShape values. Safe to call more than once.
void registerNotchShapeAnimation();
