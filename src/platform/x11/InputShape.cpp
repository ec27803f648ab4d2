/*
 * Limits where a window takes pointer input, leaving its drawn shape alone. Without a window, an X
 * display or the shape extension, it does nothing.
 */
#include "platform/InputShape.h"
#include "platform/GuiApplication.h"

#include "platform/x11/XlibCalls.h"

#include <QGuiApplication>
#include <QList>
#include <QRegion>
#include <QWindow>

#include <cmath>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

void setWindowInputRegion(QWindow *window, const QRegion &region)
{
    Display *display = window ? Xlib::qtDisplay() : nullptr;
    if (!display)
        return;
    int event = 0;
    int error = 0;
    if (!XShapeQueryExtension(display, &event, &error))
        return;
    // The X server counts in device pixels; a rectangle keeps every pixel it touches.
    const qreal ratio = window->devicePixelRatio();
    QList<XRectangle> rectangles;
    rectangles.reserve(region.rectCount());
    for (const QRect &r : region) {
        // Edges are rounded outwards, not the width: at ratio 1.5, x 3 and width 3 span 4.5 to 9,
        // giving left 4, right 9 and width 5.
        const int left = int(std::floor(r.x() * ratio));
        const int top = int(std::floor(r.y() * ratio));
        const int right = int(std::ceil((r.x() + r.width()) * ratio));
        const int bottom = int(std::ceil((r.y() + r.height()) * ratio));
        rectangles.append(XRectangle{short(left), short(top), static_cast<unsigned short>(right - left),
                                     static_cast<unsigned short>(bottom - top)});
    }
    // ShapeSet replaces the former region, so an empty one lets all clicks through. Unsorted,
    // because rounding outwards can make neighbouring rectangles overlap.
    XShapeCombineRectangles(display, static_cast<Window>(window->winId()), ShapeInput, 0, 0, rectangles.data(),
                            int(rectangles.size()), ShapeSet, Unsorted);
    // Xlib buffers requests; this sends the new shape at once.
    XFlush(display);
}
