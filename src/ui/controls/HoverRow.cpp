/*
 * Turns a plain widget into a clickable row with a hover fill. Enter and leave events go through
 * setHovering(), which repaints and signals only on a change, and paintEvent() picks the fill from
 * that state. A click is a left press followed by a left release inside the row.
 */
#include "ui/controls/HoverRow.h"

#include "look/ContinuousShapes.h"
#include "look/Theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

HoverRow::HoverRow(qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_radius(radius)
    , m_hoverFill(Theme::hover())
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    setAttribute(Qt::WA_Hover);
}

void HoverRow::setFills(const QColor &hovered, const QColor &rest)
{
    m_hoverFill = hovered;
    m_restFill = rest;
    update();
}

void HoverRow::paintEvent(QPaintEvent *)
{
    const QColor &fill = m_hovering ? m_hoverFill : m_restFill;
    // With the default clear resting fill, an unhovered row paints nothing.
    if (fill.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), m_radius), fill);
}

void HoverRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void HoverRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void HoverRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // Accepting the press keeps it from the parent and makes the release come to this row.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void HoverRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the row, after dragging off it, is no click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the signal, so a slot finds the row at rest; no member is touched after the
    // emit.
    m_pressed = false;
    if (click)
        Q_EMIT clicked();
}

void HoverRow::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
    Q_EMIT hoveringChanged(hovering);
}
