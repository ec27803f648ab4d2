/*
 * Makes one of Qt's windows show on every virtual desktop and stay out of the taskbar and pager,
 * by writing two window manager properties on it. The state list is read first, the missing atoms
 * are appended and the whole list is written back, because the write replaces the property.
 * Nothing happens when Qt has no X11 display.
 */
#include "platform/WindowPinning.h"
#include "platform/GuiApplication.h"

#include "platform/x11/XlibCalls.h"

#include <QGuiApplication>
#include <QList>
#include <QWindow>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

Atom atom(Display *display, const char *name)
{
    return XInternAtom(display, name, False);
}

// The states already asked for (Qt's own among them), so adding ours keeps them.
QList<Atom> currentStates(Display *display, Window window, Atom property)
{
    QList<Atom> states;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data)
            == Success
        && data) {
        // Xlib hands over format 32 items as an array of longs, the same width as Atom, so the
        // cast holds on 64-bit systems too.
        if (type == XA_ATOM && format == 32) {
            const auto *atoms = reinterpret_cast<const Atom *>(data);
            for (unsigned long i = 0; i < count; ++i)
                states.append(atoms[i]);
        }
        XFree(data);
    }
    return states;
}

} // namespace

void keepOnEveryDesktop(QWindow *window)
{
    Display *display = window ? Xlib::qtDisplay() : nullptr;
    if (!display)
        return;
    const Window id = static_cast<Window>(window->winId());

    // Xlib reads format 32 data as longs, so this has to be a long: with a 64-bit long, a 32-bit
    // variable would be read past its end.
    const long everyDesktop = 0xFFFFFFFF;
    XChangeProperty(display, id, atom(display, "_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&everyDesktop), 1);

    const Atom stateProperty = atom(display, "_NET_WM_STATE");
    QList<Atom> states = currentStates(display, id, stateProperty);
    for (const char *name : {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const Atom a = atom(display, name);
        if (!states.contains(a))
            states.append(a);
    }
    XChangeProperty(display, id, stateProperty, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(states.constData()), static_cast<int>(states.size()));
    // Without the flush the last property write could sit in Xlib's output buffer until some later
    // call sends it.
    XFlush(display);
}
