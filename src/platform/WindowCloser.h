#pragma once

#include <QSet>

#include <memory>

// Asks windows to close the polite way: the window manager's close request (EWMH
// _NET_CLOSE_WINDOW), as the window's own close button does, so the app can save first.
class WindowCloser
{
public:
    virtual ~WindowCloser() = default;
    // Sends the request to every managed window whose _NET_WM_PID is one of `pids`; returns how
    // many were asked (0 when no window matched or there is no window manager to ask).
    virtual int closeWindowsOf(const QSet<qint64> &pids) = 0;
};

// On Qt's xcb platform only; elsewhere it closes nothing.
std::unique_ptr<WindowCloser> makeSystemWindowCloser();
