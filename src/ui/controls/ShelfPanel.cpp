/*
 * Paints the shelf from two inputs, the fixed rest style and whether the panel is targeted.
 */
#include "ui/controls/ShelfPanel.h"

#include "look/ControlPainting.h"
#include "look/Theme.h"

#include <QPainter>

namespace {

constexpr qreal kCorner = 14;
constexpr qreal kTargetedStroke = 1.5;
constexpr qreal kDashedStroke = 1;
constexpr qreal kDashOn = 5;
constexpr qreal kDashOff = 4;

} // namespace

ShelfPanel::ShelfPanel(Rest rest, QWidget *parent)
    : DropPanel(parent)
    , m_rest(rest)
{
}

void ShelfPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF r(rect());
    // The card stays under the highlight, whereas the dashed outline is replaced by it, so the two
    // strokes never overlap.
    if (m_rest == Rest::card)
        paintCardBackground(painter, r, surfaceOf(this));
    if (isTargeted())
        strokeInsideRoundedRect(painter, r, kCorner, Theme::highlight(), kTargetedStroke);
    else if (m_rest == Rest::dashedOutline)
        strokePenInsideRoundedRect(painter, r, kCorner, Theme::rim().brush(r), kDashedStroke, kDashOn, kDashOff);
}
