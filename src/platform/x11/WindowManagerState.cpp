#include "platform/WindowManagerState.h"
#include "platform/GuiApplication.h"

#include "platform/x11/XlibCalls.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace {

bool onXcb()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && QGuiApplication::platformName() == QLatin1String("xcb");
}

// Maps an X rectangle (device pixels) into Qt's device-independent global coordinates: each
// screen keeps its top-left corner and scales what lies on it by its pixel ratio.
QRectF toDeviceIndependent(const QRect &native)
{
    const QPoint centre = native.center();
    for (const QScreen *screen : QGuiApplication::screens()) {
        const double ratio = screen->devicePixelRatio();
        const QRect di = screen->geometry();
        const QRect nativeArea(di.topLeft(), QSize(qRound(di.width() * ratio), qRound(di.height() * ratio)));
        if (ratio > 0 && nativeArea.contains(centre)) {
            const QPointF origin = di.topLeft();
            return QRectF(origin + (QPointF(native.topLeft()) - origin) / ratio,
                          QSizeF(native.size()) / ratio);
        }
    }
    return QRectF(native);
}

} // namespace

class X11WindowManagerState final : public WindowManagerState
{
public:
    ~X11WindowManagerState() override
    {
        if (m_ownDisplay)
            XCloseDisplay(m_ownDisplay);
    }

    std::optional<FrontApplication> frontApplication() override
    {
        if (!connect())
            return std::nullopt;
        Xlib::ErrorTrap trap(m_display);
        const Window active = activeWindow();
        if (!active)
            return std::nullopt;
        FrontApplication app;
        app.pid = windowPid(active);
        XClassHint hint{};
        if (XGetClassHint(m_display, active, &hint)) {
            app.wmInstance = QString::fromLocal8Bit(hint.res_name);
            app.wmClass = QString::fromLocal8Bit(hint.res_class);
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        if (app.pid)
            app.executable = QFileInfo(QStringLiteral("/proc/%1/exe").arg(*app.pid)).symLinkTarget();
        if (trap.errors() > 0)
            return std::nullopt;  // the window went away while we read it
        return app;
    }

    std::optional<QList<ShownWindow>> shownWindows() override
    {
        if (!connect())
            return std::nullopt;
        Xlib::ErrorTrap trap(m_display);
        const Window root = DefaultRootWindow(m_display);
        auto clients = longs(root, atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
        if (!clients)
            clients = longs(root, atom("_NET_CLIENT_LIST"), XA_WINDOW);
        if (!clients)
            return std::nullopt;
        const Window active = activeWindow();

        QList<ShownWindow> shown;
        // The stacking list runs from the bottom up.
        for (auto it = clients->crbegin(); it != clients->crend(); ++it) {
            const Window window = static_cast<Window>(*it);
            const int errorsBefore = trap.errors();
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable)
                continue;
            ShownWindow info;
            const QList<unsigned long> states = longs(window, atom("_NET_WM_STATE"), XA_ATOM).value_or(QList<unsigned long>());
            if (states.contains(atom("_NET_WM_STATE_HIDDEN")))
                continue;
            info.isFullScreen = states.contains(atom("_NET_WM_STATE_FULLSCREEN"));
            info.isOrdinary = isOrdinary(window);
            info.isActive = window == active;
            info.pid = windowPid(window);
            int x = 0;
            int y = 0;
            Window child = 0;
            if (XTranslateCoordinates(m_display, window, root, 0, 0, &x, &y, &child))
                info.bounds = toDeviceIndependent(QRect(x, y, attributes.width, attributes.height));
            if (trap.errors() > errorsBefore)
                continue;
            shown.append(info);
        }
        return shown;
    }

private:
    bool connect()
    {
        if (!onXcb())
            return false;
        if (m_display)
            return true;
        if (auto *x11 = guiApplication()->nativeInterface<QNativeInterface::QX11Application>())
            m_display = x11->display();
        if (!m_display) {
            m_ownDisplay = XOpenDisplay(nullptr);
            m_display = m_ownDisplay;
        }
        return m_display != nullptr;
    }

    Atom atom(const char *name)
    {
        return Xlib::atom(m_display, name);
    }

    std::optional<QList<unsigned long>> longs(Window window, Atom property, Atom type)
    {
        return Xlib::longsProperty(m_display, window, property, type);
    }

    Window activeWindow()
    {
        const auto active = longs(DefaultRootWindow(m_display), atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
        return active && !active->isEmpty() ? static_cast<Window>(active->first()) : 0;
    }

    std::optional<qint64> windowPid(Window window)
    {
        const auto pid = longs(window, atom("_NET_WM_PID"), XA_CARDINAL);
        if (!pid || pid->isEmpty() || pid->first() == 0)
            return std::nullopt;
        return static_cast<qint64>(pid->first() & 0xffffffffUL);
    }

    // The first window type the window names that we know decides; no known type is ordinary.
    bool isOrdinary(Window window)
    {
        const auto types = longs(window, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM);
        if (!types)
            return true;
        const Atom normal = atom("_NET_WM_WINDOW_TYPE_NORMAL");
        const Atom dialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
        static const char *const others[] = {
            "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_TOOLBAR",
            "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_SPLASH",
            "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
            "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_NOTIFICATION",
            "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DND",
        };
        for (const unsigned long type : *types) {
            if (type == normal || type == dialog)
                return true;
            for (const char *name : others) {
                if (type == atom(name))
                    return false;
            }
        }
        return true;
    }

    Display *m_display = nullptr;
    Display *m_ownDisplay = nullptr;
};

std::unique_ptr<WindowManagerState> makeSystemWindowManagerState()
{
    return std::make_unique<X11WindowManagerState>();
}
