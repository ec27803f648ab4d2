#pragma once

#include <memory>
#include <optional>

// How long the person has not touched keyboard or pointer.
class IdleTime
{
public:
    virtual ~IdleTime() = default;

    // Seconds since the last input event of any kind; nothing when it cannot be known (no X11
    // display, or a server without the screen-saver extension).
    virtual std::optional<double> secondsSinceLastInput() = 0;
};

// The X screen-saver extension's idle time on the app's X11 display (XWayland under Wayland).
// Off the xcb platform it always answers nothing.
std::unique_ptr<IdleTime> makeSystemIdleTime();
