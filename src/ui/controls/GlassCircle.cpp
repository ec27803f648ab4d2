/*
 * Draws a round glass background under a widget by filtering its paint events. apply() attaches
 * one filter object as a child of the widget, and paint() can also be called directly with another
 * painter.
 */
#include "ui/controls/GlassCircle.h"

#include "look/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

GlassCircle *GlassCircle::apply(QWidget *widget)
{
    if (!widget)
        return nullptr;
    // Only direct children are searched, so a modifier on a nested widget is not taken for this
    // one's.
    if (auto *existing = widget->findChild<GlassCircle *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new GlassCircle(widget);
}

GlassCircle::GlassCircle(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
    widget->installEventFilter(this);
    widget->update();
}

void GlassCircle::paint(QPainter &painter, const QRectF &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(rect.width(), rect.height());
    QRectF circle(0, 0, side, side);
    // In a 40 by 30 rectangle the circle is 30 across and starts 5 from the left.
    circle.moveCenter(rect.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.07f));
    painter.drawEllipse(circle);
    // Moved in by half the pen width, so the 1-wide line stays inside the circle's edge.
    const QRectF ring = circle.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::rim().brush(ring), 1));
    painter.drawEllipse(ring);
    painter.restore();
}

bool GlassCircle::eventFilter(QObject *watched, QEvent *event)
{
    // Painted before the widget's own paint event, so the circle lies behind its content.
    if (watched == m_widget && event->type() == QEvent::Paint) {
        // The painter ends with this block, before the widget opens its own; a widget takes one
        // painter at a time.
        QPainter p(m_widget);
        paint(p, QRectF(m_widget->rect()));
    }
    return QObject::eventFilter(watched, event);
}
