/*
 * Paints the pop-up card in two steps that a caller wraps around its content: the background goes
 * underneath, the rim on top. Both need the same rectangle and radius, or the rim leaves the
 * card's edge.
 */
#include "look/PopupGlass.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"

#include <QPainter>

namespace PopupGlass {

namespace {

// Works on a copy, so the theme's colour keeps its own alpha.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

void paintBackground(QPainter &painter, const QRectF &rect, qreal radius)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QPainterPath shape = continuousRoundedRect(rect, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Carries nearly all of the opacity. The tint and sheen above it let more through and could
    // not hide the page by themselves.
    painter.fillPath(shape, withAlpha(Theme::moonDeep(), materialOpacity));

    QLinearGradient tint(rect.topLeft(), rect.bottomLeft());
    tint.setColorAt(0, withAlpha(Theme::moonDeep(), deepOpacity));
    tint.setColorAt(1, withAlpha(Theme::moonLight(), lightOpacity));
    painter.fillPath(shape, tint);

    QLinearGradient sheen(rect.topLeft(), rect.bottomLeft());
    sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.14f));
    sheen.setColorAt(0.45, QColor::fromRgbF(1, 1, 1, 0.02f));
    sheen.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    painter.fillPath(shape, sheen);
    painter.restore();
}

void paintRim(QPainter &painter, const QRectF &rect, qreal radius)
{
    // The colour stops are built once; the brush is made for each rectangle, so the gradient fits
    // the card's size.
    static const ThemeGradient rim({{0, QColor::fromRgbF(1, 1, 1, 0.55f)},
                                    {0.5, QColor::fromRgbF(1, 1, 1, 0.10f)},
                                    {1, QColor::fromRgbF(1, 1, 1, 0.28f)}});
    strokeInsideRoundedRect(painter, rect, radius, rim.brush(rect), 1.0);
}

} // namespace PopupGlass
