#pragma once

#include <QtGlobal>

#include <memory>
#include <optional>

// The desktop window that has the keyboard focus, so that it can get it back once windows of
// ours that took it have gone.
class WindowFocus
{
public:
    virtual ~WindowFocus() = default;

    // The focused top-level window of another program; nothing when a window of this process has
    // the focus, when none has it, or when it cannot be known.
    virtual std::optional<quint64> focusedWindow() = 0;
    // Gives the focus to that window again (through the window manager when one runs); a window
    // that has gone in between is skipped.
    virtual void activate(quint64 window) = 0;
};

// X11: the window manager's active window (EWMH) or, without a window manager, the input focus.
// Off the xcb platform it knows no window and activates none.
std::unique_ptr<WindowFocus> makeSystemWindowFocus();
