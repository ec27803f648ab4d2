/*
 * Turns the mouse events of watched widgets into press, move, drop and click callbacks. A set
 * m_start means a press has been taken, and m_dragging that the pointer has passed the threshold.
 * Events handled here are consumed and do not reach the widget; the others go on to it.
 */
#include "ui/controls/ChipDrag.h"

#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace {

constexpr qreal kDragStart = 3;

} // namespace

ChipDrag::ChipDrag(QWidget &host, Handlers handlers)
    : QObject(&host)
    , m_host(host)
    , m_handlers(std::move(handlers))
{
}

void ChipDrag::watch(QWidget *source)
{
    source->installEventFilter(this);
}

void ChipDrag::unwatch(QWidget *source)
{
    source->removeEventFilter(this);
}

void ChipDrag::cancel()
{
    m_start.reset();
    m_dragging = false;
}

bool ChipDrag::eventFilter(QObject *watched, QEvent *event)
{
    auto *source = qobject_cast<QWidget *>(watched);
    if (!source)
        return QObject::eventFilter(watched, event);
    const auto location = [&](const QMouseEvent *mouse) {
        // mapTo needs the host to be an ancestor of the source, so only widgets inside it can be
        // watched.
        return QPointF(source->mapTo(&m_host, mouse->position().toPoint()));
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_handlers.press(source))
            break;
        m_start = location(mouse);
        m_dragging = false;
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_start || !(mouse->buttons() & Qt::LeftButton))
            break;
        if (!m_handlers.mayDrag())
            return true;
        const QPointF at = location(mouse);
        const QPointF delta = at - *m_start;
        // A move of (2, 2) is 2.83 away and waits; (3, 1) is 3.16 away and starts the drag. Once
        // started, coming back near the start does not end it.
        if (!m_dragging && std::hypot(delta.x(), delta.y()) < kDragStart)
            return true;
        m_dragging = true;
        m_handlers.move(at);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_start || mouse->button() != Qt::LeftButton)
            break;
        const bool dragged = m_dragging;
        if (dragged)
            m_handlers.move(location(mouse));
        // The state is cleared before the callbacks, so a handler that rebuilds the chips finds no
        // press pending.
        cancel();
        if (dragged)
            m_handlers.drop();
        else
            m_handlers.click();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
