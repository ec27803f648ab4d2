#pragma once

#include <QDeadlineTimer>
#include <QImage>
#include <QRect>
#include <QThread>

#include <cstdlib>
#include <functional>

// Xlib's macros stay below every Qt header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// How long a test gives the screen to show what it reads. Another process draws it, on a machine
// that may be loaded and in a sanitized build, so a person's patience rather than a frame's time;
// what never shows still fails, at the deadline.
constexpr int kScreenWaitMs = 20000;

// Polls `holds` until it is true or `ms` pass, as a person waits for a menu to open: whether it held.
inline bool waitUntil(const std::function<bool()> &holds, int ms = kScreenWaitMs)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (holds())
            return true;
        QThread::msleep(25);
    }
    return holds();
}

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

// The screen's `area`, grabbed again until `shows` holds of it or `ms` pass: the last picture,
// for the test's own assertions on it.
inline QImage grabScreenWhen(Display *display, const QRect &area, const std::function<bool(const QImage &)> &shows,
                             int ms = kScreenWaitMs)
{
    QImage image;
    waitUntil([&] { return shows(image = grabScreen(display, area)); }, ms);
    return image;
}

// Pixels of `part` of the picture that stand out from its first one by more than 40 grey levels:
// what is drawn on a plain ground, such as words.
inline int inkedPixels(const QImage &image, const QRect &part)
{
    const QRect area = part.intersected(image.rect());
    if (area.isEmpty())
        return 0;
    const int ground = qGray(image.pixel(area.topLeft()));
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += std::abs(qGray(image.pixel(x, y)) - ground) > 40;
    return count;
}

inline int inkedPixels(const QImage &image) { return inkedPixels(image, image.rect()); }

// The inked pixels of the screen's `area` once more than `moreThan` show there, else at the
// deadline: the last count.
inline int inkedOnScreen(Display *display, const QRect &area, int moreThan, int ms = kScreenWaitMs)
{
    return inkedPixels(grabScreenWhen(display, area, [&](const QImage &shot) { return inkedPixels(shot) > moreThan; }, ms));
}
