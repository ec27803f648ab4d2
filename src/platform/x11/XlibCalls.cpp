/*
 * Gathers the Xlib work that other X11 code builds on: trapping errors, interning atoms, reading
 * 32-bit properties and reaching a display, either Qt's or a separate connection. Errors are
 * tallied in one counter for the whole process, because Xlib's handler is global too and gets no
 * pointer to a trap. Each new trap sets that counter back to zero.
 */
#include "platform/x11/XlibCalls.h"
#include "platform/GuiApplication.h"

#include <QByteArray>
#include <QGuiApplication>

#include <X11/Xlib.h>

namespace Xlib {

namespace {

int trappedErrors = 0;

int countError(::Display *, XErrorEvent *)
{
    ++trappedErrors;
    return 0;
}

} // namespace

ErrorTrap::ErrorTrap(Display *display)
    : m_display(display)
{
    // Waits for earlier requests first, so that their errors reach the previous handler and are
    // not counted here.
    XSync(m_display, False);
    trappedErrors = 0;
    m_previous = reinterpret_cast<void (*)()>(XSetErrorHandler(countError));
}

ErrorTrap::~ErrorTrap()
{
    // Errors arrive some time after the request that caused them. Without this wait, a late one
    // would reach the restored handler, which may end the process.
    XSync(m_display, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previous));
}

int ErrorTrap::errors() const
{
    return trappedErrors;
}

bool ErrorTrap::failed()
{
    XSync(m_display, False);
    return trappedErrors > 0;
}

Atom atom(Display *display, const char *name)
{
    return XInternAtom(display, name, False);
}

std::optional<QList<unsigned long>> longsProperty(Display *display, Window window, Atom property, Atom type,
                                                  long maxItems)
{
    ::Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, maxItems, False, type, &actualType, &format,
                                          &count, &after, &data);
    // A property of another type still answers Success, so the type has to be compared as well. An
    // existing property without items passes these checks and gives an empty list, not nullopt.
    if (status != Success || actualType != type || format != 32 || !data) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    // Xlib hands 32-bit items over as longs.
    const auto *items = reinterpret_cast<const unsigned long *>(data);
    QList<unsigned long> out(items, items + count);
    XFree(data);
    return out;
}

Display *qtDisplay()
{
    if (!guiApplication() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = guiApplication()->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

Display *openOwnConnection()
{
    QByteArray name;
    if (auto *x11 = guiApplication() ? guiApplication()->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (::Display *qt = x11->display())
            name = XDisplayString(qt);
    }
    // A null name makes Xlib fall back to the DISPLAY environment variable.
    return XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
}

} // namespace Xlib
