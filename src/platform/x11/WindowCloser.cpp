#include "platform/WindowCloser.h"

#include "platform/x11/XlibCalls.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/Xatom.h>

namespace {

class X11WindowCloser final : public WindowCloser
{
public:
    ~X11WindowCloser() override
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    int closeWindowsOf(const QSet<qint64> &pids) override
    {
        if (pids.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
            return 0;
        if (!m_display)
            m_display = XOpenDisplay(nullptr);
        Display *display = m_display;
        if (!display)
            return 0;
        Xlib::ErrorTrap trap(display);
        const Window root = DefaultRootWindow(display);
        const auto clients = Xlib::longsProperty(display, root, Xlib::atom(display, "_NET_CLIENT_LIST"), XA_WINDOW);
        if (!clients)
            return 0;
        const Atom pidAtom = Xlib::atom(display, "_NET_WM_PID");
        const Atom close = Xlib::atom(display, "_NET_CLOSE_WINDOW");
        int asked = 0;
        for (const unsigned long window : *clients) {
            const auto pid = Xlib::longsProperty(display, window, pidAtom, XA_CARDINAL, 1);
            if (!pid || pid->isEmpty() || !pids.contains(qint64(pid->constFirst())))
                continue;
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = close;
            event.xclient.format = 32;
            event.xclient.data.l[0] = CurrentTime;
            event.xclient.data.l[1] = 2; // from a pager or tool, on the person's behalf
            XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
            ++asked;
        }
        XFlush(display);
        return asked;
    }

private:
    Display *m_display = nullptr;
};

} // namespace

std::unique_ptr<WindowCloser> makeSystemWindowCloser()
{
    return std::make_unique<X11WindowCloser>();
}
