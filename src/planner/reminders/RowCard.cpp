/*
 * Draws a rounded row frame of fixed height and tracks whether the pointer is over it. The setters
 * and the pointer handlers only store state and request a repaint. Painting then layers that state
 * from back to front: the owner's fill, the hover tint, the outline.
 */
#include "planner/reminders/RowCard.h"

#include "notch/ContinuousShapes.h"
#include "notch/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr qreal kBorderWidth = 0.5;

} // namespace

RowCard::RowCard(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_border(Theme::hairline())
{
    setFixedHeight(height);
    m_layout->setContentsMargins(inset, 0, inset, 0);
    setAttribute(Qt::WA_Hover);
}

void RowCard::setBorder(const QColor &border)
{
    if (border == m_border)
        return;
    m_border = border;
    update();
}

void RowCard::setFill(Fill fill)
{
    m_fill = std::move(fill);
    // Stored functions cannot be compared, so a repaint follows every call, unlike setBorder().
    update();
}

void RowCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    const QPainterPath shape = continuousRoundedRect(bounds, cornerRadius);
    if (m_fill || m_hovering) {
        painter.save();
        painter.setClipPath(shape);
        if (m_fill)
            m_fill(painter, bounds);
        if (m_hovering)
            painter.fillPath(shape, Theme::hoverFill());
        // Drops the clip and any painter state the owner's fill changed before the outline is
        // drawn.
        painter.restore();
    }
    const qreal half = kBorderWidth / 2;
    painter.setPen(QPen(m_border, kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    // The path runs 0.25 inside the bounds with radius 9.75, so the 0.5 wide stroke stays within
    // the widget.
    painter.drawPath(continuousRoundedRect(bounds.adjusted(half, half, -half, -half), cornerRadius - half));
}

void RowCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void RowCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void RowCard::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
    Q_EMIT hoveringChanged(hovering);
}
