#include "platform/GlobalHotKey.h"

#include "platform/x11/XlibCalls.h"

#include <QGuiApplication>
#include <QSocketNotifier>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/XKBlib.h>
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
    XGrabHotKey(unsigned long keysym, unsigned int modifiers, bool reportsRelease)
        : m_keysym(keysym)
        , m_modifiers(modifiers)
        , m_reportsRelease(reportsRelease)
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
            // Auto-repeat of a held key then sends presses only, so the one release is the real one.
            if (m_reportsRelease) {
                Bool supported = False;
                XkbSetDetectableAutoRepeat(m_display, True, &supported);
            }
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
        m_down = false;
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
            if (!m_registered || event.xkey.keycode != m_keycode)
                continue;
            if (event.type == KeyPress && m_reportsRelease) {
                // The keyboard stays with us until the key comes up, so the release is ours too.
                if (!m_down) {
                    m_down = true;
                    Q_EMIT pressed();
                }
            } else if (event.type == KeyPress) {
                // The press holds the keyboard for this connection until the key comes up; let
                // it go, so the window the key opens can take the keyboard at once.
                XUngrabKeyboard(m_display, event.xkey.time);
                XFlush(m_display);
                Q_EMIT pressed();
            } else if (event.type == KeyRelease && m_reportsRelease && m_down && !isRepeat(event)) {
                m_down = false;
                Q_EMIT released();
            }
        }
    }

    // Where the server cannot hold auto-repeat back, a repeat is a release followed at once by a
    // press of the same key at the same time.
    bool isRepeat(const XEvent &release)
    {
        if (XEventsQueued(m_display, QueuedAfterReading) == 0)
            return false;
        XEvent next;
        XPeekEvent(m_display, &next);
        if (next.type == KeyPress && next.xkey.keycode == release.xkey.keycode && next.xkey.time == release.xkey.time) {
            XNextEvent(m_display, &next);
            return true;
        }
        return false;
    }

    unsigned long m_keysym;
    unsigned int m_modifiers;
    bool m_reportsRelease;
    bool m_down = false;
    Display *m_display = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    KeyCode m_keycode = 0;
    bool m_registered = false;
};

} // namespace

std::unique_ptr<GlobalHotKey> makeTextGrabHotKey()
{
    return std::make_unique<XGrabHotKey>(XK_2, ControlMask | ShiftMask, false);
}

std::unique_ptr<GlobalHotKey> makeTalkHotKey(bool withSuper)
{
    return std::make_unique<XGrabHotKey>(XK_space, ControlMask | Mod1Mask | (withSuper ? Mod4Mask : 0), true);
}
