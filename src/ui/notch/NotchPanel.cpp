#include "ui/notch/NotchPanel.h"

#include "ui/notch/NotchRootView.h"
#include "platform/InputShape.h"
#include "platform/WindowPinning.h"

#include "ui/tools/tray/NotchDropTarget.h"

#include <QDragEnterEvent>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {

constexpr Qt::WindowFlags kWindowFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
    | Qt::NoDropShadowWindowHint | Qt::WindowDoesNotAcceptFocus;

void makeFloating(QWidget *window, Qt::WindowFlags extra = {})
{
    window->setWindowFlags(kWindowFlags | extra);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    window->setAutoFillBackground(false);
    // A tool window that never becomes the active one: its help texts show all the same.
    window->setAttribute(Qt::WA_AlwaysShowToolTips);
    // The native window exists from here on, so the desktop hints go on before it is shown.
    window->winId();
    keepOnEveryDesktop(window->windowHandle());
}

} // namespace

const QString NotchPanel::windowTitleText = QStringLiteral("Ombrel Notch");
const QString NotchHoverWindow::windowTitleText = QStringLiteral("Ombrel Notch Hover");

NotchPanel::NotchPanel(AppModel &model, TabPageFactory pages, QWidget *parent)
    : QWidget(parent)
    , m_root(new NotchRootView(model, std::move(pages), this))
{
    setObjectName(QStringLiteral("notchPanel"));
    setWindowTitle(windowTitleText);
    makeFloating(this);
    applyInputRegion();
    connect(m_root, &NotchRootView::drawnRegionChanged, this, &NotchPanel::applyInputRegion);
    new NotchDropTarget(model, this);
}

void NotchPanel::setPassesClicks(bool passes)
{
    if (passes == m_passesClicks)
        return;
    m_passesClicks = passes;
    applyInputRegion();
}

QRegion NotchPanel::inputRegion() const
{
    return m_passesClicks ? QRegion() : m_root->drawnRegion();
}

void NotchPanel::applyInputRegion()
{
    // Set on the window itself at every change of size or shape: a region the window system
    // sized once would leave the grown panel's lower part dead.
    const QRegion region = inputRegion();
    if (region == m_appliedInput && m_inputApplied)
        return;
    m_appliedInput = region;
    m_inputApplied = true;
    setWindowInputRegion(windowHandle(), region);
}

bool NotchPanel::event(QEvent *event)
{
    // A native window made anew (the first GL child, such as the Assistant's orb, does it) has
    // no input region: it would take the pointer over all of the panel's rectangle, the closed
    // notch's hover window and the desktop beneath included.
    if (event->type() == QEvent::WinIdChange) {
        m_inputApplied = false;
        applyInputRegion();
    }
    return QWidget::event(event);
}

void NotchPanel::setAcceptsFocus(bool accepts)
{
    setAttribute(Qt::WA_X11DoNotAcceptFocus, !accepts);
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
}

bool NotchPanel::acceptsFocus() const
{
    const QWindow *window = windowHandle();
    return window && !window->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

void NotchPanel::resizeEvent(QResizeEvent *)
{
    m_root->setGeometry(rect());
    applyInputRegion();
}

NotchHoverWindow::NotchHoverWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notchHover"));
    setWindowTitle(windowTitleText);
    // Left alone by any window manager: never framed, grown or stacked over the panel it
    // lies under.
    makeFloating(this, Qt::X11BypassWindowManagerHint);
    setMouseTracking(true);
    setAcceptDrops(true);
}

void NotchHoverWindow::enterEvent(QEnterEvent *event)
{
    Q_EMIT pointerMoved(event->globalPosition());
}

void NotchHoverWindow::leaveEvent(QEvent *)
{
    Q_EMIT pointerLeft();
}

void NotchHoverWindow::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT pointerMoved(event->globalPosition());
}

void NotchHoverWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // The app's own drags (an item of the tray taken out over the notch) open nothing.
    if (!event->source())
        Q_EMIT dragEntered();
    event->ignore();
}
