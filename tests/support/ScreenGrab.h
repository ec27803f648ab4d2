#pragma once

#include <QImage>
#include <QRect>

// Xlib's macros stay below every Qt header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// What an X screen shows in an area, as the server holds it.
inline QImage grabScreen(Display *display, const QRect &area)
{
    XImage *x = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(), unsigned(area.width()),
                          unsigned(area.height()), AllPlanes, ZPixmap);
    if (!x)
        return {};
    QImage image(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y)
        for (int px = 0; px < area.width(); ++px)
            image.setPixel(px, y, 0xff000000 | XGetPixel(x, px, y));
    XDestroyImage(x);
    return image;
}
