#include "platform/GlobalPointer.h"
#include "platform/GuiApplication.h"

#include "platform/x11/XlibCalls.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSocketNotifier>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

class SilentGlobalPointer final : public GlobalPointer
{
public:
    bool isListening() const override { return false; }
};

// A connection of its own, so the raw events never mix with what Qt's X11 platform reads from
// its connection; its socket wakes the event loop only when the server has something to say.
class X11GlobalPointer final : public GlobalPointer
{
public:
    X11GlobalPointer()
    {
        m_display = Xlib::openOwnConnection();
        if (!m_display)
            return;
        int event = 0;
        int error = 0;
        if (!XQueryExtension(m_display, "XInputExtension", &m_opcode, &event, &error)) {
            close();
            return;
        }
        int major = 2;
        int minor = 2;
        if (XIQueryVersion(m_display, &major, &minor) != Success || major < 2) {
            close();
            return;
        }
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawButtonPress);
        XIEventMask mask;
        mask.deviceid = XIAllMasterDevices;
        mask.mask_len = sizeof bits;
        mask.mask = bits;
        XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
        XFlush(m_display);

        m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
    }

    ~X11GlobalPointer() override { close(); }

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
        bool pressed = false;
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            XGenericEventCookie *cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(m_display, cookie))
                continue;
            if (cookie->evtype == XI_RawButtonPress) {
                const auto *raw = static_cast<const XIRawEvent *>(cookie->data);
                pressed = pressed || raw->detail == Button1;
            }
            XFreeEventData(m_display, cookie);
        }
        // One press is all a batch can mean for the notch; the pointer has not moved on yet.
        if (pressed)
            Q_EMIT leftButtonPressed(QPointF(QCursor::pos()));
    }

    Display *m_display = nullptr;
    int m_opcode = 0;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace

std::unique_ptr<GlobalPointer> makeSystemGlobalPointer()
{
    if (guiApplication() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto pointer = std::make_unique<X11GlobalPointer>();
        if (pointer->isListening())
            return pointer;
    }
    return std::make_unique<SilentGlobalPointer>();
}
