/*
 * Paints a card behind an existing widget through an event filter, so the widget needs no
 * subclass. The filter object is the widget's child: it is deleted with it, and finding it there
 * shows that the look is already applied.
 */
#include "ui/controls/CardBackground.h"

#include "look/ControlPainting.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

CardBackground *CardBackground::apply(QWidget *widget)
{
    if (!widget)
        return nullptr;
    if (auto *existing = widget->findChild<CardBackground *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new CardBackground(widget);
}

CardBackground::CardBackground(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
    widget->installEventFilter(this);
    widget->update();
}

Surface CardBackground::surface() const
{
    return surfaceOf(m_widget);
}

bool CardBackground::eventFilter(QObject *watched, QEvent *event)
{
    // Painting here, before the widget's own paint event, puts the card behind its content.
    if (watched == m_widget && event->type() == QEvent::Paint) {
        QPainter p(m_widget);
        paintCardBackground(p, QRectF(m_widget->rect()), surface());
    }
    // The base returns false, so the paint event still reaches the widget and its content is
    // drawn.
    return QObject::eventFilter(watched, event);
}

QWidget *cardBackground(QWidget *widget)
{
    CardBackground::apply(widget);
    return widget;
}
