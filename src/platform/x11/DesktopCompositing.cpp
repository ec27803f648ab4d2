#include "platform/DesktopCompositing.h"
#include "platform/GuiApplication.h"

#include <QByteArray>
#include <QGuiApplication>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xlib.h>

bool desktopComposites()
{
    if (!guiApplication() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    auto *x11 = guiApplication()->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return true;
    // The compositing manager owns the selection _NET_WM_CM_S<screen> while it runs.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.constData(), False);
    return XGetSelectionOwner(display, selection) != 0;
}
