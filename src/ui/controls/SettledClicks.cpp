/*
 * Filters the events of a row and its descendant widgets, dropping presses that come too soon
 * after the row changed under the pointer. changed() and placed() stamp m_changedAt, isSettled()
 * measures from that stamp, and eventFilter() decides by it. m_dropping carries the decision on a
 * press through to its release.
 */
#include "ui/controls/SettledClicks.h"

#include "platform/Clock.h"

#include <QChildEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

SettledClicks::SettledClicks(QWidget *row, std::function<void(bool)> hover)
    : QObject(row)
    , m_row(row)
    , m_hover(std::move(hover))
{
    watch(row);
}

void SettledClicks::watch(QObject *object)
{
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch(child);
}

void SettledClicks::changed()
{
    if (pointerOver())
        m_changedAt = Clock::instance().now();
}

bool SettledClicks::isSettled() const
{
    // A stamp 300 ms old still blocks, one 500 ms old does not. The absolute value keeps a clock
    // set back an hour from blocking clicks for that hour.
    return !m_changedAt || std::abs(m_changedAt->msecsTo(Clock::instance().now())) >= settleMs;
}

bool SettledClicks::pointerOver() const
{
    if (!m_row->isVisible())
        return false;
    // What a click there would reach: clipped by the list, above the rows beside, past overlays.
    QWidget *window = m_row->window();
    const QPoint at = window->mapFromGlobal(QCursor::pos());
    QWidget *reached = window->childAt(at);
    if (!reached && window->rect().contains(at))
        reached = window;
    return reached && (reached == m_row || m_row->isAncestorOf(reached));
}

void SettledClicks::placed()
{
    // A drag moves rows under the pointer on purpose; the press that began it has been made.
    if (QGuiApplication::mouseButtons() != Qt::NoButton || !m_row->isVisible())
        return;
    const bool over = pointerOver();
    if (over)
        m_changedAt = Clock::instance().now();
    // Reported when false too, so a row that slid away loses its hover.
    if (m_hover)
        m_hover(over);
}

bool SettledClicks::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The child may still be under construction here; watch() only needs to know that it is a
        // widget.
        watch(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        // Children moving inside the row do not restart the wait.
        if (watched == m_row)
            placed();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_dropping = !isSettled();
        return m_dropping;
    case QEvent::ContextMenu:
        return !isSettled();
    case QEvent::MouseMove:
        return m_dropping;
    case QEvent::MouseButtonRelease:
        if (!m_dropping)
            break;
        // With several buttons down, dropping lasts until the last one is released.
        if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            m_dropping = false;
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
