#include "platform/GlobalHotKey.h"

#include "platform/x11/XlibCalls.h"

#include <QGuiApplication>
#include <QSocketNotifier>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// The key counts whatever Num Lock and Caps Lock are doing.
const unsigned int kLockMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// A grab on a connection of our own, so Qt's events never carry the key; its events are read
// when the connection's socket has something.
class XGrabHotKey final : public GlobalHotKey
{
public:
    XGrabHotKey(unsigned long keysym, unsigned int modifiers)
        : m_keysym(keysym)
        , m_modifiers(modifiers)
    {
    }

    ~XGrabHotKey() override
    {
        unregisterKey();
        delete m_notifier;
        if (m_display)
            XCloseDisplay(m_display);
    }

    Result registerKey() override
    {
        if (m_registered)
            return Result::registered;
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return Result::unavailable;
        if (!m_display) {
            m_display = Xlib::openOwnConnection();
            if (!m_display)
                return Result::unavailable;
            m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read);
            QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
        }
        m_keycode = XKeysymToKeycode(m_display, m_keysym);
        if (m_keycode == 0)
            return Result::unavailable;
        const Window root = DefaultRootWindow(m_display);
        bool taken = false;
        {
            Xlib::ErrorTrap trap(m_display);
            for (unsigned int lock : kLockMasks)
                XGrabKey(m_display, m_keycode, m_modifiers | lock, root, False, GrabModeAsync, GrabModeAsync);
            taken = trap.failed();
        }
        if (taken) {
            ungrab();
            return Result::taken;
        }
        m_registered = true;
        return Result::registered;
    }

    void unregisterKey() override
    {
        if (!m_registered)
            return;
        ungrab();
        m_registered = false;
    }

    bool isRegistered() const override { return m_registered; }

private:
    void ungrab()
    {
        Xlib::ErrorTrap trap(m_display);
        const Window root = DefaultRootWindow(m_display);
        for (unsigned int lock : kLockMasks)
            XUngrabKey(m_display, m_keycode, m_modifiers | lock, root);
        XSync(m_display, False);
    }

    void readEvents()
    {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == KeyPress && m_registered && event.xkey.keycode == m_keycode) {
                // The press holds the keyboard for this connection until the key comes up; let
                // it go, so the window the key opens can take the keyboard at once.
                XUngrabKeyboard(m_display, event.xkey.time);
                XFlush(m_display);
                Q_EMIT pressed();
            }
        }
    }

    unsigned long m_keysym;
    unsigned int m_modifiers;
    Display *m_display = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    KeyCode m_keycode = 0;
    bool m_registered = false;
};

} // namespace

std::unique_ptr<GlobalHotKey> makeTextGrabHotKey()
{
    return std::make_unique<XGrabHotKey>(XK_2, ControlMask | ShiftMask);
}
