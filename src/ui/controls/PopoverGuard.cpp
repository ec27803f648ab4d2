/*
 * Opens and closes popup windows under a time guard that all popovers share. The guard functions
 * work on a caller's flag and stamp the time of each change from shown to closed; GuardedPopover
 * passes them a copy of m_shown, stores the result, then opens or dismisses the window and emits
 * shownChanged. A close by the platform arrives through eventFilter instead and is stamped there.
 */
#include "ui/controls/PopoverGuard.h"

#include "look/PopupGlass.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace PopoverGuard {
namespace {

QDateTime &lastPopoverClose()
{
    // One stamp serves every popover, and it stays invalid until the first close.
    static QDateTime last;
    return last;
}

} // namespace

bool popoverShown(const bool &shown)
{
    return shown;
}

void setPopoverShown(bool &shown, bool value)
{
    // Only a real change from shown to closed is stamped; closing what is already closed must not
    // prolong the guard.
    if (!value && shown)
        lastPopoverClose() = Clock::instance().now();
    shown = value;
}

void togglePopover(bool &shown)
{
    if (shown) {
        lastPopoverClose() = Clock::instance().now();
        shown = false;
        return;
    }
    const QDateTime last = lastPopoverClose();
    // A close stamped after now means the clock was set back: it guards nothing then.
    const qint64 since = last.isValid() ? last.msecsTo(Clock::instance().now()) : 0;
    // With no earlier close the popover opens at once. After a close 120 ms ago it stays shut, at
    // exactly 300 ms too, and from 301 ms on it opens.
    if (!last.isValid() || since > 300 || since < 0)
        shown = true;
}

} // namespace PopoverGuard

namespace {

class PopoverWindow final : public QWidget
{
public:
    explicit PopoverWindow(QWidget *anchor) : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("guardedPopover"));
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        PopupGlass::paintBackground(painter, QRectF(rect()), 16);
        PopupGlass::paintRim(painter, QRectF(rect()), 16);
    }
};

} // namespace

GuardedPopover::GuardedPopover(QWidget *anchor, std::function<QWidget *(QWidget *)> content, bool opensUp)
    : QObject(anchor)
    , m_anchor(anchor)
    , m_content(std::move(content))
    , m_opensUp(opensUp)
{
}

GuardedPopover::~GuardedPopover()
{
    // The window is a child of the anchor, just as this object is, so the anchor may have deleted
    // it first; the QPointer is then null. Removing the filter keeps the window's end from calling
    // back into this half-destroyed object.
    if (m_popover) {
        m_popover->removeEventFilter(this);
        delete m_popover.data();
    }
}

void GuardedPopover::toggle()
{
    bool shown = m_shown;
    PopoverGuard::togglePopover(shown);
    if (shown == m_shown)
        return;
    // The toggle stamped a close already.
    m_shown = shown;
    shown ? open() : dismiss();
    Q_EMIT shownChanged(m_shown);
}

void GuardedPopover::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    // The guard needs the old value to recognise a close, so it works on a copy that still holds
    // it.
    bool stored = m_shown;
    PopoverGuard::setPopoverShown(stored, shown);
    m_shown = stored;
    m_shown ? open() : dismiss();
    Q_EMIT shownChanged(m_shown);
}

void GuardedPopover::dismiss()
{
    if (!m_popover)
        return;
    QWidget *popover = m_popover;
    // The pointer is cleared and the filter removed before hide(), or the Hide event would be
    // taken for a close by the platform and shownChanged would be emitted twice.
    m_popover = nullptr;
    popover->removeEventFilter(this);
    popover->hide();
    popover->deleteLater();
}

void GuardedPopover::open()
{
    auto *popover = new PopoverWindow(m_anchor);
    auto *layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window follows its content's size, also while shown; the Resize event that follows makes
    // eventFilter place it again.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (m_content)
        layout->addWidget(m_content(popover));
    // Set before the filter goes in, because eventFilter and place() both read m_popover.
    m_popover = popover;
    popover->installEventFilter(this);
    popover->adjustSize();
    place();
    popover->show();
}

void GuardedPopover::place()
{
    QWidget *popover = m_popover;
    const QPoint below = m_anchor->mapToGlobal(QPoint(m_anchor->width() / 2, m_anchor->height() + 6));
    const QPoint above = m_anchor->mapToGlobal(QPoint(m_anchor->width() / 2, -6));
    // Centred on the anchor: a middle at x 120 and a popover 200 wide give a left edge of 20.
    QPoint at = m_opensUp ? QPoint(above.x() - popover->width() / 2, above.y() - popover->height())
                          : QPoint(below.x() - popover->width() / 2, below.y());
    if (const QScreen *screen = m_anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower, which std::clamp
        // requires. A popover wider than the screen thus starts at its left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popover->width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - popover->height())));
    }
    popover->move(at);
}

bool GuardedPopover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popover) {
        if (event->type() == QEvent::Resize) {
            place();
        } else if (event->type() == QEvent::Hide) {
            // Closed by the platform: a click outside or Escape.
            QWidget *popover = m_popover;
            m_popover = nullptr;
            // The window is still handling its own Hide event here, so it is deleted later and not
            // at once.
            popover->removeEventFilter(this);
            popover->deleteLater();
            bool stored = m_shown;
            PopoverGuard::setPopoverShown(stored, false);
            m_shown = false;
            Q_EMIT shownChanged(false);
        }
    }
    return QObject::eventFilter(watched, event);
}
