#include "platform/EscapeWatch.h"
#include "platform/GuiApplication.h"

#include "platform/x11/XlibCalls.h"

#include <QGuiApplication>
#include <QSocketNotifier>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XInput2.h>

namespace {

class SilentEscapeWatch final : public EscapeWatch
{
public:
    bool isListening() const override { return false; }
};

class X11EscapeWatch final : public EscapeWatch
{
public:
    explicit X11EscapeWatch(Display *display)
        : m_display(display)
    {
        if (!m_display)
            return;
        int event = 0;
        int error = 0;
        int major = 2;
        int minor = 0;
        if (!XQueryExtension(m_display, "XInputExtension", &m_opcode, &event, &error)
            || XIQueryVersion(m_display, &major, &minor) != Success || major < 2) {
            close();
            return;
        }
        m_escape = XKeysymToKeycode(m_display, XK_Escape);
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawKeyPress);
        XIEventMask mask;
        mask.deviceid = XIAllMasterDevices;
        mask.mask_len = sizeof bits;
        mask.mask = bits;
        XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
        XFlush(m_display);
        m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
    }

    ~X11EscapeWatch() override { close(); }

    bool isListening() const override { return m_display != nullptr; }

private:
    void close()
    {
        delete m_notifier;
        m_notifier = nullptr;
        if (m_display) {
            XCloseDisplay(m_display);
            m_display = nullptr;
        }
    }

    void readEvents()
    {
        if (!m_display)
            return;
        bool escape = false;
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            XGenericEventCookie *cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(m_display, cookie))
                continue;
            if (cookie->evtype == XI_RawKeyPress)
                escape = escape || static_cast<const XIRawEvent *>(cookie->data)->detail == m_escape;
            XFreeEventData(m_display, cookie);
        }
        if (escape)
            Q_EMIT escapePressed();
    }

    Display *m_display = nullptr;
    int m_opcode = 0;
    int m_escape = 0;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace

std::unique_ptr<EscapeWatch> makeSystemEscapeWatch()
{
    if (guiApplication() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto watch = std::make_unique<X11EscapeWatch>(Xlib::openOwnConnection());
        if (watch->isListening())
            return watch;
    }
    return std::make_unique<SilentEscapeWatch>();
}

std::unique_ptr<EscapeWatch> makeX11EscapeWatch(const QByteArray &displayName)
{
    return std::make_unique<X11EscapeWatch>(XOpenDisplay(displayName.constData()));
}
