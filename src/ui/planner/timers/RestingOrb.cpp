#include "ui/planner/timers/RestingOrb.h"

#include "look/OrbGlyph.h"
#include "ui/assistant/SpaceSphere.h"

#include <QPainter>
#include <QRadialGradient>

RestingOrb::RestingOrb(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // With OpenGL (and its surface's library) the living orb at rest; without it the still glyph below.
    if (SpaceSphere::drawsOnGPU())
        m_sphere = new SpaceSphere(false, this);
}

void RestingOrb::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_sphere) {
        const int side = std::min(width(), height());
        m_sphere->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
    }
}

void RestingOrb::paintEvent(QPaintEvent *)
{
    if (m_sphere)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The orb's tilted ring and its stroke reach past the planet; the whole glyph stays inside
    // the square.
    const double side = std::min(width(), height()) / (OrbGeometry::ringWidth + 2 * OrbGeometry::lineWidth);
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    QRadialGradient light(box.left() + side * 0.38, box.top() + side * 0.34, side * 0.62);
    light.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.92f));
    light.setColorAt(1, QColor::fromRgbF(0.62f, 0.66f, 0.78f, 0.7f));
    paintOrbGlyph(painter, box, QBrush(light));
}
