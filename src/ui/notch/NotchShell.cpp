#include "ui/notch/NotchShell.h"

#include "ui/tools/tray/NotchDropTarget.h"

#include "app/AppModel.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchRootView.h"
#include "platform/DesktopCompositing.h"
#include "platform/GlobalPointer.h"
#include "platform/PointerZone.h"
#include "platform/WindowStacking.h"
#include "store/TimerStore.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>


namespace {

constexpr qint64 kMinuteMs = 60000;
// A little past the minute, so the text read then is already the new one.
constexpr qint64 kMinuteSlackMs = 20;

bool isTextField(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
            || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace

NotchShell::NotchShell(AppModel &model, TabPageFactory pages, NotchController::Services services, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_panel(std::make_unique<NotchPanel>(model, std::move(pages)))
    , m_hover(std::make_unique<NotchHoverWindow>())
    , m_pointer(makeSystemGlobalPointer())
{
    m_composited = desktopComposites();
    if (!m_composited) {
        connect(m_panel->rootView(), &NotchRootView::drawnRegionChanged, this, &NotchShell::cutWindows);
        m_zone = makeSystemPointerZone(NotchHoverWindow::windowTitleText + QStringLiteral(" Zone"));
        connect(m_zone.get(), &PointerZone::pointerMoved, this, &NotchShell::hoverPointerMoved);
        connect(m_zone.get(), &PointerZone::pointerLeft, this, &NotchShell::hoverPointerLeft);
    }
    // The chats' views grow the panel and hold it open.
    services.chatHasMessages = [&model] { return model.chatHasMessages(); };
    services.chatManagingTeam = [&model] { return model.chatManagingTeam(); };
    m_controller = std::make_unique<NotchController>(model, *this, std::move(services));
    // The panel stays on screen for the life of the app; what it shows is the root view's.
    m_panel->show();

    connect(m_hover.get(), &NotchHoverWindow::pointerMoved, this, &NotchShell::hoverPointerMoved);
    connect(m_hover.get(), &NotchHoverWindow::pointerLeft, this, &NotchShell::hoverPointerLeft);
    connect(m_hover.get(), &NotchHoverWindow::dragEntered, this, [this] { m_controller->dragEntered(); });
    // The closed notch takes a drop itself: what lands before the panel is up is not lost.
    auto *hoverDrops = new NotchDropTarget(model, m_hover.get());
    connect(hoverDrops, &NotchDropTarget::dragAccepted, this, [this] { m_controller->dragEntered(); });
    connect(m_pointer.get(), &GlobalPointer::leftButtonPressed, this,
            [this](const QPointF &position) { m_controller->leftButtonPressed(position); });
    // The open panel hears the pointer's movements over the whole desktop, and only while open.
    connect(m_pointer.get(), &GlobalPointer::moved, this, &NotchShell::openPointerMoved);
    connect(m_controller.get(), &NotchController::openChanged, this, &NotchShell::followOpen);
    followOpen(m_model.interfaceState().isExpanded());

    connect(&m_model.interfaceState(), &InterfaceState::isExpandedChanged, this, &NotchShell::scheduleMinuteRefresh);
    connect(&m_model.roots().timers().list(), &StoredListSignals::itemsChanged, this, &NotchShell::scheduleMinuteRefresh);
    scheduleMinuteRefresh();

    // Nothing else keeps the panel above the app's own windows where no window manager runs.
    m_stacking = watchOwnStacking([this] { keepOverOwnWindows(); });

    qApp->installEventFilter(this);
}

NotchShell::~NotchShell()
{
    qApp->removeEventFilter(this);
    // The windows go after this object's own part: nothing of theirs may call back into it.
    m_panel->rootView()->disconnect(this);
    m_hover->disconnect(this);
    for (NotchDropTarget *drops : m_hover->findChildren<NotchDropTarget *>())
        drops->disconnect(this);
    if (m_zone)
        m_zone->disconnect(this);
    m_stacking.reset();
    m_controller.reset();
}

void NotchShell::keepOverOwnWindows()
{
    // A window manager that framed the panel after the hover window came up put the frame
    // below it: the hover window's black would cover the closed notch's middle until the panel
    // next opened.
    if (m_zone && m_hover->isVisible() && liesAbove(m_hover->windowHandle(), m_panel->windowHandle()))
        stackBelow(m_hover->windowHandle(), m_panel->windowHandle());
    // The lowest of the notch's windows: the zone and the hover window lie under the panel
    // while the notch is closed.
    quintptr lowest = m_zone ? m_zone->nativeWindow() : 0;
    if (!lowest && m_hover->isVisible())
        lowest = m_hover->winId();
    if (!lowest)
        lowest = m_panel->winId();
    // The app's ordinary windows (the Team window, the main window) go under the notch, as they
    // would under the window manager's layer for windows kept above. Dialogs, menus, help
    // texts and the windows that ask to stay above keep their place over it.
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || window == m_panel->windowHandle() || window == m_hover->windowHandle()
            || window->type() != Qt::Window || window->flags().testFlag(Qt::WindowStaysOnTopHint)
            || window->flags().testFlag(Qt::X11BypassWindowManagerHint))
            continue;
        keepBelow(window, lowest);
    }
}

void NotchShell::hoverPointerMoved(const QPointF &global)
{
    // Being shown under a resting pointer is no movement.
    if (m_restingAt && *m_restingAt == global)
        return;
    m_restingAt.reset();
    m_hoverAt = global;
    m_controller->pointerMoved(global);
}

void NotchShell::followOpen(bool open)
{
    m_lastMotion.reset();
    m_pointer->setHearsMotion(open);
}

void NotchShell::openPointerMoved(const QPointF &global)
{
    // A batch that leaves the pointer where it was (pushed against a screen edge) is no movement.
    if (!m_model.interfaceState().isExpanded() || (m_lastMotion && *m_lastMotion == global))
        return;
    m_lastMotion = global;
    m_controller->pointerMoved(global);
}

void NotchShell::hoverPointerLeft()
{
    // A window that came up over a resting pointer (the text grab's picker) is no movement:
    // the notch that just closed under it must not open again over it.
    const QPointF now = pointer();
    if ((m_restingAt && *m_restingAt == now) || (m_hoverAt && *m_hoverAt == now)) {
        m_restingAt = now;
        return;
    }
    m_restingAt.reset();
    m_hoverAt = now;
    m_controller->pointerMoved(now);
}

void NotchShell::setPanelFrame(const QRectF &frame)
{
    m_panel->setGeometry(frame.toAlignedRect());
    cutWindows();
}

void NotchShell::setTakesPointer(bool takes)
{
    m_panel->setPassesClicks(!takes);
}

void NotchShell::setHoverArea(const std::optional<QRectF> &area)
{
    if (!area || area->isEmpty()) {
        m_hover->hide();
        if (m_zone)
            m_zone->setArea(QRect());
        return;
    }
    const QRect rect = area->toAlignedRect();
    const bool comingUp = !m_hover->isVisible() || (m_zone && m_zone->area().isEmpty());
    if (comingUp)
        m_restingAt = pointer();
    if (m_zone)
        m_zone->setArea(rect);
    m_hover->setGeometry(rect);
    cutWindows();
    if (!m_hover->isVisible())
        m_hover->show();
    if (!m_zone)
        return;
    if (comingUp) {
        // From the top: the panel, showing the closed notch; the hover window, hidden under
        // it, where drags arrive; the zone, hearing the pointer over all of the rectangle.
        m_hover->raise();
        m_panel->raise();
    }
    // At every size, not only when it comes up: a window manager that framed the panel after
    // the hover window came up put the frame below it, and with nothing composing the desktop
    // the hover window's see-through pixels over a notice would show black.
    stackBelow(m_hover->windowHandle(), m_panel->windowHandle());
}

void NotchShell::cutWindows()
{
    if (m_composited)
        return;
    // With nothing composing the desktop, see-through pixels would show black: the panel keeps
    // only what it draws. The hover window keeps only the part of the closed notch inside its
    // rectangle, where the panel covers it; the pointer zone hears the rest of the rectangle
    // (the gap above a floating island, the line along the screen edge) and shows nothing.
    const QRegion drawn = m_panel->rootView()->drawnRegion();
    m_panel->setMask(drawn);
    const QRect hover = m_hover->geometry();
    if (hover.isEmpty())
        return;
    QRegion keep = drawn.translated(m_panel->pos()) & hover;
    if (keep.isEmpty())
        keep = QRegion(hover.left(), hover.top(), 1, 1);
    m_hover->setMask(keep.translated(-hover.topLeft()));
}

bool NotchShell::isKey() const
{
    return m_panel->isActiveWindow();
}

void NotchShell::giveUpKey()
{
    m_panel->setAcceptsFocus(false);
    // Unmapped for an instant, the panel loses the keyboard to the window before it; mapped
    // again at once, the closed notch stays on screen.
    m_panel->hide();
    m_panel->show();
}

void NotchShell::makeKey()
{
    m_panel->setAcceptsFocus(true);
    m_panel->raise();
    m_panel->activateWindow();
}

QPointF NotchShell::pointer() const
{
    return QPointF(QCursor::pos());
}

bool NotchShell::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Only the panel's own Escape closes it: a window over it (an alert) has its own.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_model.interfaceState().isExpanded()
            && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_panel.get())
            return m_controller->escapePressed();
        break;
    case QEvent::Show:
        if (auto *menu = qobject_cast<QMenu *>(watched); menu && !m_menus.contains(menu)) {
            m_menus.insert(menu);
            connect(menu, &QObject::destroyed, this, [this, menu] {
                if (m_menus.remove(menu))
                    m_controller->menuEnded();
            });
            m_controller->menuBegan();
        }
        break;
    case QEvent::Hide:
        if (auto *menu = qobject_cast<QMenu *>(watched); menu && m_menus.remove(menu)) {
            disconnect(menu, &QObject::destroyed, this, nullptr);
            m_controller->menuEnded();
        }
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        // The pointer crossed the open panel's edge. A pointer that jumps (a warp, a remote
        // desktop) makes no raw movement, but it does cross: where it is now decides.
        if (watched == m_panel.get() && m_model.interfaceState().isExpanded())
            m_controller->pointerMoved(pointer());
        break;
    case QEvent::MouseButtonPress:
        // A click into a text field of the panel asks for the keyboard; until then the panel
        // leaves it where it is.
        if (watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->window() == m_panel.get() && !m_panel->acceptsFocus() && isTextField(widget))
                makeKey();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void NotchShell::scheduleMinuteRefresh()
{
    m_minute.cancel();
    if (m_model.interfaceState().isExpanded())
        return;
    const auto mark = m_model.closedNotch().closedMark();
    if (!mark || !m_model.closedNotch().closedMarkText(*mark))
        return;
    // The text beside the mark turns over on whole minutes counted from its anchor.
    const QDateTime now = Clock::instance().now();
    const qint64 sinceAnchor = minuteAnchor(*mark, now).msecsTo(now);
    const qint64 untilNext = kMinuteMs - (sinceAnchor % kMinuteMs + kMinuteMs) % kMinuteMs;
    m_minute.start(untilNext + kMinuteSlackMs, [this] {
        m_panel->rootView()->refresh();
        m_controller->refreshHoverArea();
        scheduleMinuteRefresh();
    });
}
