/*
 * Reports Escape presses from raw X11 key events, whichever window has the focus. RawInput
 * delivers batches of keycodes, which are searched for Escape's. The system factory falls back to
 * a watch that hears nothing, while the named-display one returns its watch even when it is not
 * listening.
 */
#include "platform/EscapeWatch.h"
#include "platform/GuiApplication.h"

#include "platform/x11/RawInput.h"
#include "platform/x11/XlibCalls.h"

#include <QGuiApplication>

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
        : m_input(display, XI_RawKeyPress, 0, [this](const QList<int> &keys) {
            if (keys.contains(m_escape))
                Q_EMIT escapePressed();
        })
    {
        if (m_input.isListening())
            m_escape = XKeysymToKeycode(m_input.display(), XK_Escape);
    }

    bool isListening() const override { return m_input.isListening(); }

private:
    // Declared before m_input, so it is initialized before the callback that reads it is handed
    // over; -1 matches no key, as X keycodes run from 8 to 255.
    int m_escape = -1;
    RawInput m_input;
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
