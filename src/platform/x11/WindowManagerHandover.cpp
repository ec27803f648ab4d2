#include "platform/WindowManagerHandover.h"

#include "platform/Clock.h"
#include "platform/GuiApplication.h"
#include "platform/x11/XlibCalls.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cmath>

namespace {

// After the window manager's arrival: soon, once its start is surely over, and a last time.
constexpr qint64 kChecksMs[] = {250, 1000, 3000};

bool onXcb()
{
    return guiApplication() && QGuiApplication::platformName() == QLatin1String("xcb");
}

// Neither on screen nor given a state (normal, iconic) by a window manager: nobody took its map.
bool lost(Display *display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsUnmapped)
        return false;
    const Atom wmState = Xlib::atom(display, "WM_STATE");
    return !Xlib::longsProperty(display, window, wmState, wmState, 2).has_value();
}

void mapAgain(Display *display, QWindow *window)
{
    const Window id = static_cast<Window>(window->winId());
    const qreal scale = window->devicePixelRatio();
    const QRect g = window->geometry();
    XMoveResizeWindow(display, id, int(std::lround(g.x() * scale)), int(std::lround(g.y() * scale)),
                      unsigned(std::max(1L, std::lround(g.width() * scale))),
                      unsigned(std::max(1L, std::lround(g.height() * scale))));
    XMapWindow(display, id);
}

class HandoverWatch final : public QObject, public QAbstractNativeEventFilter
{
public:
    HandoverWatch()
    {
        Display *display = Xlib::qtDisplay();
        m_root = display ? DefaultRootWindow(display) : 0;
        m_check = display ? Xlib::atom(display, "_NET_SUPPORTING_WM_CHECK") : 0;
        qGuiApp->installNativeEventFilter(this);
    }

    ~HandoverWatch() override
    {
        for (const Clock::TimerId id : std::as_const(m_checks))
            Clock::instance().cancel(id);
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || !m_check)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (change->window == m_root && change->atom == m_check && change->state == XCB_PROPERTY_NEW_VALUE)
            scheduleChecks();
        return false;
    }

private:
    void scheduleChecks()
    {
        for (const Clock::TimerId id : std::as_const(m_checks))
            Clock::instance().cancel(id);
        m_checks.clear();
        QPointer<HandoverWatch> self(this);
        for (const qint64 ms : kChecksMs) {
            m_checks.append(Clock::instance().schedule(ms, [self] {
                if (!self)
                    return;
                Display *display = Xlib::qtDisplay();
                if (!display)
                    return;
                for (QWindow *window : windowsLostInHandover())
                    mapAgain(display, window);
                XFlush(display);
            }));
        }
    }

    Window m_root = 0;
    Atom m_check = 0;
    QList<Clock::TimerId> m_checks;
};

} // namespace

QList<QWindow *> windowsLostInHandover()
{
    QList<QWindow *> found;
    Display *display = onXcb() ? Xlib::qtDisplay() : nullptr;
    if (!display)
        return found;
    Xlib::ErrorTrap trap(display);
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || !window->handle() || window->visibility() == QWindow::Minimized)
            continue;
        if (lost(display, static_cast<Window>(window->winId())))
            found.append(window);
    }
    return found;
}

std::unique_ptr<QObject> mapAgainAfterWindowManagerArrives()
{
    if (!onXcb())
        return std::make_unique<QObject>();
    return std::make_unique<HandoverWatch>();
}
