#include "platform/WindowFocus.h"

#include "platform/x11/XlibCalls.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

class X11WindowFocus final : public WindowFocus
{
public:
    ~X11WindowFocus() override
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    std::optional<quint64> focusedWindow() override
    {
        Display *display = this->display();
        if (!display)
            return std::nullopt;
        Xlib::ErrorTrap trap(display);
        Window window = 0;
        if (wmSupportsActiveWindow(display)) {
            window = windowProperty(display, DefaultRootWindow(display), atom(display, "_NET_ACTIVE_WINDOW"));
        } else {
            int revert = 0;
            XGetInputFocus(display, &window, &revert);
            window = topLevel(display, window);
        }
        if (window == 0 || window == PointerRoot || trap.failed() || isOurs(display, window))
            return std::nullopt;
        return quint64(window);
    }

    void activate(quint64 id) override
    {
        Display *display = this->display();
        if (!display || id == 0)
            return;
        Xlib::ErrorTrap trap(display);
        const auto window = Window(id);
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes) || trap.failed())
            return;
        if (wmSupportsActiveWindow(display)) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = atom(display, "_NET_ACTIVE_WINDOW");
            event.xclient.format = 32;
            event.xclient.data.l[0] = 2; // from a pager-like tool: the window manager obeys it
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, DefaultRootWindow(display), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &event);
        } else if (attributes.map_state == IsViewable) {
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
        }
        XFlush(display);
    }

private:
    // A connection of our own to Qt's display, so that our error trap never meets Qt's requests.
    Display *display()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        if (!m_display && !m_triedOpening) {
            m_triedOpening = true;
            m_display = Xlib::openOwnConnection();
        }
        return m_display;
    }

    static Atom atom(Display *display, const char *name) { return Xlib::atom(display, name); }

    // A property that names one window, or 0.
    static Window windowProperty(Display *display, Window window, Atom property)
    {
        const auto items = Xlib::longsProperty(display, window, property, XA_WINDOW, 1);
        return items && items->size() == 1 ? Window(items->first()) : 0;
    }

    static bool wmSupportsActiveWindow(Display *display)
    {
        const auto atoms = Xlib::longsProperty(display, DefaultRootWindow(display), atom(display, "_NET_SUPPORTED"),
                                               XA_ATOM, 4096);
        return atoms && atoms->contains(atom(display, "_NET_ACTIVE_WINDOW"));
    }

    // The child of the root window that holds `window` (the focus may sit on an inner window).
    static Window topLevel(Display *display, Window window)
    {
        const Window root = DefaultRootWindow(display);
        if (window == 0 || window == PointerRoot || window == root)
            return 0;
        for (int depth = 0; depth < 64; ++depth) {
            Window rootReturn = 0;
            Window parent = 0;
            Window *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
                return 0;
            if (children)
                XFree(children);
            if (parent == root || parent == 0)
                return window;
            window = parent;
        }
        return 0;
    }

    static bool isOurs(Display *display, Window window)
    {
        const auto windows = QGuiApplication::allWindows();
        for (const QWindow *ours : windows) {
            if (ours->handle() && Window(ours->winId()) == window)
                return true;
        }
        const auto pid = Xlib::longsProperty(display, window, atom(display, "_NET_WM_PID"), XA_CARDINAL, 1);
        return pid && pid->size() == 1 && qint64(pid->first()) == QCoreApplication::applicationPid();
    }

    Display *m_display = nullptr;
    bool m_triedOpening = false;
};

} // namespace

std::unique_ptr<WindowFocus> makeSystemWindowFocus()
{
    return std::make_unique<X11WindowFocus>();
}
