/*
 * Draws the shared capsule under a widget by filtering its paint events, in a pressed or resting
 * look. The filter is a child of the widget, so the raw pointer back to the widget stays valid
 * while events arrive.
 */
#include "ui/controls/GlassPill.h"

#include "look/ControlPainting.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

GlassPill *GlassPill::apply(QWidget *widget, bool pressed)
{
    if (!widget)
        return nullptr;
    if (auto *existing = widget->findChild<GlassPill *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A repeated call still takes over the new pressed state, including the default false when
        // the argument is left out.
        existing->setPressed(pressed);
        return existing;
    }
    return new GlassPill(widget, pressed);
}

GlassPill::GlassPill(QWidget *widget, bool pressed)
    : QObject(widget)
    , m_widget(widget)
    , m_pressed(pressed)
{
    widget->installEventFilter(this);
    widget->update();
}

void GlassPill::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    m_widget->update();
}

bool GlassPill::eventFilter(QObject *watched, QEvent *event)
{
    // Painting here, before the widget's own paint event, puts the capsule behind its content.
    if (watched == m_widget && event->type() == QEvent::Paint) {
        QPainter p(m_widget);
        paintGlassPill(p, QRectF(m_widget->rect()), m_pressed);
    }
    return QObject::eventFilter(watched, event);
}
