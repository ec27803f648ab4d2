/*
 * Paints a rounded backdrop in layers: solid black when asked for, then a black gradient between
 * two opacities, then the rim line on top.
 */
#include "ui/controls/BannerShade.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"

#include <QPainter>

BannerShade::BannerShade(qreal leadingOpacity, qreal trailingOpacity, bool overBlack, QWidget *parent)
    : QWidget(parent)
    , m_leading(leadingOpacity)
    , m_trailing(trailingOpacity)
    , m_overBlack(overBlack)
{
}

void BannerShade::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const QPainterPath shape = continuousRoundedRect(r, radius);
    if (m_overBlack)
        p.fillPath(shape, Qt::black);
    // The stops sit on the rectangle's own corners, so the shade runs from left to right whatever
    // the layout direction.
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor::fromRgbF(0, 0, 0, float(m_leading)));
    g.setColorAt(1, QColor::fromRgbF(0, 0, 0, float(m_trailing)));
    p.fillPath(shape, g);
    strokeInsideRoundedRect(p, r, radius, Theme::rim().brush(r), 1);
}
