#include "platform/x11/RawInput.h"

#include <QSocketNotifier>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

RawInput::RawInput(Xlib::Display *display, int rawEventType, int minor,
                   std::function<void(const QList<int> &details)> batch, QObject *parent)
    : QObject(parent)
    , m_display(display)
    , m_type(rawEventType)
    , m_batch(std::move(batch))
{
    if (!m_display)
        return;
    int event = 0;
    int error = 0;
    int major = 2;
    if (!XQueryExtension(m_display, "XInputExtension", &m_opcode, &event, &error)
        || XIQueryVersion(m_display, &major, &minor) != Success || major < 2) {
        close();
        return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, rawEventType);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
    XFlush(m_display);
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
}

RawInput::~RawInput()
{
    close();
}

void RawInput::close()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_display) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

void RawInput::readEvents()
{
    if (!m_display)
        return;
    QList<int> details;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        XGenericEventCookie *cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(m_display, cookie))
            continue;
        if (cookie->evtype == m_type)
            details.append(static_cast<const XIRawEvent *>(cookie->data)->detail);
        XFreeEventData(m_display, cookie);
    }
    if (!details.isEmpty() && m_batch)
        m_batch(details);
}
