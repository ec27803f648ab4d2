#pragma once

#include <QString>

#include <memory>
#include <optional>

// The application of the window that has the keyboard focus, as its desktop entry names it.
struct FrontmostAppInfo final
{
    QString desktopId; // "org.keepassxc.KeePassXC.desktop"; empty when no entry matches
    QString path;      // the desktop file; empty when no entry matches
};

class FrontmostApp
{
public:
    virtual ~FrontmostApp() = default;
    // Nothing when no window of another program has the focus or it cannot be known.
    virtual std::optional<FrontmostAppInfo> frontmost() = 0;
};

// X11: _NET_ACTIVE_WINDOW, its _NET_WM_PID and that process's program, matched against the
// installed desktop entries (read once); off the xcb platform it knows none.
std::unique_ptr<FrontmostApp> makeSystemFrontmostApp();
