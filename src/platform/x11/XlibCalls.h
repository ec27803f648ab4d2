#pragma once

#include <QList>

#include <optional>

// Private to the platform layer's X11 implementations. Xlib's own headers (and their None,
// Bool and Status macros) stay in the .cpp files: Display, Window and Atom appear here as
// what Xlib defines them to be.
struct _XDisplay;

namespace Xlib {

using Display = _XDisplay;
using Window = unsigned long;
using Atom = unsigned long;

// Counts the X errors raised while it lives, in place of Xlib's default handler, which would
// end the process: a window can go away between two requests.
class ErrorTrap final
{
public:
    explicit ErrorTrap(Display *display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap &) = delete;
    ErrorTrap &operator=(const ErrorTrap &) = delete;

    // The errors counted so far, without waiting for requests still on their way.
    int errors() const;
    // Whether any request so far failed, once the server has answered them all.
    bool failed();

private:
    Display *m_display;
    // Xlib's handler type names its error event, which this header does not declare.
    void (*m_previous)() = nullptr;
};

Atom atom(Display *display, const char *name);

// The connection Qt's X11 platform talks to the display on, for requests about Qt's own windows;
// null off the xcb platform.
Display *qtDisplay();

// A connection of our own to the display Qt's X11 platform uses, so that nothing of ours mixes
// with Qt's requests and events; null when it cannot be opened. The caller closes it.
Display *openOwnConnection();

// A property of 32-bit items (windows, atoms, cardinals), at most `maxItems` of them; nothing
// when the window lacks it or it holds another type or format.
std::optional<QList<unsigned long>> longsProperty(Display *display, Window window, Atom property, Atom type,
                                                  long maxItems = 1L << 16);

} // namespace Xlib
