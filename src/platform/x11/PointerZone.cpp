#include "platform/PointerZone.h"
#include "platform/GuiApplication.h"

#include "platform/x11/XlibCalls.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <cmath>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

class SilentPointerZone final : public PointerZone
{
public:
    bool isListening() const override { return false; }
    void setArea(const QRect &area) override { m_area = area; }
    QRect area() const override { return m_area; }

private:
    QRect m_area;
};

// A connection of its own, so its events never mix with what Qt's X11 platform reads; its
// socket wakes the event loop only when the server has something to say.
class X11PointerZone final : public PointerZone
{
public:
    explicit X11PointerZone(const QString &title)
    {
        m_display = Xlib::openOwnConnection();
        if (!m_display)
            return;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = EnterWindowMask | LeaveWindowMask | PointerMotionMask;
        m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, InputOnly,
                                 CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
        const QByteArray utf8 = title.toUtf8();
        XStoreName(m_display, m_window, utf8.constData());
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_NAME", False),
                        XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()));
        XFlush(m_display);
        m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
    }

    ~X11PointerZone() override
    {
        delete m_notifier;
        if (m_display) {
            XDestroyWindow(m_display, m_window);
            XCloseDisplay(m_display);
        }
    }

    bool isListening() const override { return m_display != nullptr; }

    QRect area() const override { return m_area; }
    quintptr nativeWindow() const override { return m_mapped ? quintptr(m_window) : 0; }

    void setArea(const QRect &area) override
    {
        if (!m_display || area == m_area)
            return;
        m_area = area;
        if (area.isEmpty()) {
            XUnmapWindow(m_display, m_window);
            m_mapped = false;
        } else {
            // The X server counts in device pixels.
            const qreal ratio = guiApplication()->devicePixelRatio();
            XMoveResizeWindow(m_display, m_window, int(std::floor(area.x() * ratio)),
                              int(std::floor(area.y() * ratio)), unsigned(std::ceil(area.width() * ratio)),
                              unsigned(std::ceil(area.height() * ratio)));
            if (!m_mapped)
                XMapRaised(m_display, m_window);
            m_mapped = true;
        }
        // Synced, so windows the caller stacks next land above the zone; what the sync read
        // into the queue is handled once the caller is done.
        XSync(m_display, False);
        QMetaObject::invokeMethod(this, [this] { readEvents(); }, Qt::QueuedConnection);
    }

private:
    void readEvents()
    {
        bool moved = false;
        bool left = false;
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.xany.window != m_window)
                continue;
            if (event.type == EnterNotify || event.type == MotionNotify) {
                moved = true;
                left = false;
            } else if (event.type == LeaveNotify) {
                left = true;
            }
        }
        // A batch reports where the pointer is now, as one movement or one leaving.
        if (left)
            Q_EMIT pointerLeft();
        else if (moved)
            Q_EMIT pointerMoved(QPointF(QCursor::pos()));
    }

    Display *m_display = nullptr;
    Window m_window = 0;
    QSocketNotifier *m_notifier = nullptr;
    QRect m_area;
    bool m_mapped = false;
};

} // namespace

std::unique_ptr<PointerZone> makeSystemPointerZone(const QString &title)
{
    if (guiApplication() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto zone = std::make_unique<X11PointerZone>(title);
        if (zone->isListening())
            return zone;
    }
    return std::make_unique<SilentPointerZone>();
}
