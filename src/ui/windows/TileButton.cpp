/*
 * Paints a button as a rounded shape in the look its owner sets, and tracks the pointer. Enter and
 * leave events meet in one setter that repaints and signals only on a change; painting then picks
 * the fill from that state.
 */
#include "ui/windows/TileButton.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"

#include <QPainter>

TileButton::TileButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void TileButton::setLook(const Look &look)
{
    m_look = look;
    update();
}

void TileButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = continuousRoundedRect(box, m_look.radius);
    // An invalid hoverFill keeps the normal fill under the pointer; an invalid fill paints
    // nothing.
    const QColor fill = m_hovering && m_look.hoverFill.isValid() ? m_look.hoverFill : m_look.fill;
    if (fill.isValid())
        painter.fillPath(shape, fill);
    if (paintFill) {
        // Keeps the clip and any painter state the callback changes away from the border.
        painter.save();
        painter.setClipPath(shape);
        paintFill(painter, box);
        painter.restore();
    }
    if (m_look.border.isValid() && m_look.borderWidth > 0)
        strokePenInsideRoundedRect(painter, box, m_look.radius, m_look.border, m_look.borderWidth, m_look.dashOn,
                                   m_look.dashOff);
}

void TileButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void TileButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

bool TileButton::hitButton(const QPoint &pos) const
{
    // Tests the pixel's centre, so (0, 0) is tried at (0.5, 0.5) and misses a rounded corner.
    return continuousRoundedRect(QRectF(rect()), m_look.radius).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void TileButton::setHovering(bool on)
{
    if (on == m_hovering)
        return;
    m_hovering = on;
    update();
    Q_EMIT hoveringChanged(on);
}

void passClicksThrough(QWidget *widget)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
}
