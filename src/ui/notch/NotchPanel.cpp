#include "ui/notch/NotchPanel.h"

#include "ui/notch/NotchRootView.h"
#include "platform/WindowPinning.h"

#include "ui/tools/tray/NotchDropTarget.h"

#include <QDragEnterEvent>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {

constexpr Qt::WindowFlags kWindowFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
    | Qt::NoDropShadowWindowHint | Qt::WindowDoesNotAcceptFocus;

void makeFloating(QWidget *window)
{
    window->setWindowFlags(kWindowFlags);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    window->setAutoFillBackground(false);
    // The native window exists from here on, so the desktop hints go on before it is shown.
    window->winId();
    keepOnEveryDesktop(window->windowHandle());
}

} // namespace

const QString NotchPanel::windowTitleText = QStringLiteral("Ombrel Notch");
const QString NotchHoverWindow::windowTitleText = QStringLiteral("Ombrel Notch Hover");

NotchPanel::NotchPanel(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_root(new NotchRootView(model, this))
{
    setObjectName(QStringLiteral("notchPanel"));
    setWindowTitle(windowTitleText);
    makeFloating(this);
    setPassesClicks(true);
    new NotchDropTarget(model, this);
}

void NotchPanel::setPassesClicks(bool passes)
{
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowTransparentForInput, passes);
}

bool NotchPanel::passesClicks() const
{
    const QWindow *window = windowHandle();
    return window && window->flags().testFlag(Qt::WindowTransparentForInput);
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
}

NotchHoverWindow::NotchHoverWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notchHover"));
    setWindowTitle(windowTitleText);
    makeFloating(this);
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
