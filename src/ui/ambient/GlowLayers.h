#pragma once

#include "ambient/GlowTint.h"
#include "ui/ambient/LayerAnimationView.h"

#include <QPainterPath>
#include <QRegion>

// What both glows share: the outline's stroke with its soft shadow, breathing, and swinging
// slowly between two tints. The images are made once per look: the stroke in a few steps
// between the two colours, each with its shadow blurred once.
namespace GlowLayers {

inline constexpr int swingSteps = 9;

// The stroke layer of `path` in a scene of `bounds` at `scale`; `soft` adds the blurred shadow.
AnimationLayer stroke(const QPainterPath &path, const QList<NotchGlowTint> &tints, bool orbit, bool soft,
                      const QSizeF &bounds, qreal scale);
// The pixels a crisp line of `width` along `path` covers, with a pixel to spare.
QRegion lineRegion(const QPainterPath &path, double width);
// The pixels of `mask` that are not fully transparent, in pixels (not points).
QRegion coverage(const QImage &mask);
// A transparent image of the scene's size to paint one picture into.
QImage canvas(const QSizeF &bounds, qreal scale);
// `path` stroked `width` wide in white: the mask that keeps a highlight on the outline.
QImage outlineMask(const QPainterPath &path, double width, const QSizeF &bounds, qreal scale);

} // namespace GlowLayers
