#include "platform/WindowStacking.h"
#include "platform/GuiApplication.h"

#include "platform/x11/XlibCalls.h"

#include <QGuiApplication>
#include <QWindow>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xlib.h>

namespace {

// The child of the root that holds `window`: its frame under a window manager, else itself.
Window topLevelOf(Display *display, Window window)
{
    const Window root = DefaultRootWindow(display);
    for (Window w = window; w;) {
        Window rootReturn = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, w, &rootReturn, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root)
            return w;
        w = parent;
    }
    return 0;
}

} // namespace

void stackBelow(QWindow *window, QWindow *above)
{
    Display *display = window && above ? Xlib::qtDisplay() : nullptr;
    if (!display)
        return;
    Xlib::ErrorTrap trap(display);
    const Window sibling = topLevelOf(display, static_cast<Window>(above->winId()));
    const Window own = static_cast<Window>(window->winId());
    if (!sibling || sibling == own)
        return;
    XWindowChanges changes{};
    changes.sibling = sibling;
    changes.stack_mode = Below;
    XConfigureWindow(display, own, CWSibling | CWStackMode, &changes);
    XSync(display, False);
}
