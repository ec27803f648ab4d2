#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

// The application that owns the active window.
struct FrontApplication final
{
    std::optional<qint64> pid;  // the window's process, when it says
    QString wmClass;            // WM_CLASS class ("Firefox")
    QString wmInstance;         // WM_CLASS instance ("Navigator")
    QString executable;         // the process's executable file, empty when unknown

    friend bool operator==(const FrontApplication &, const FrontApplication &) = default;
};

// One window shown on screen now, as the window manager describes it.
struct ShownWindow final
{
    std::optional<qint64> pid;
    bool isActive = false;      // the window manager's active window
    // An ordinary application window or dialog, not a panel, dock, desktop, menu, notification
    // or the like.
    bool isOrdinary = true;
    bool isFullScreen = false;  // in the window manager's full-screen state
    std::optional<QRectF> bounds;  // global coordinates, device-independent pixels

    friend bool operator==(const ShownWindow &, const ShownWindow &) = default;
};

// What the window manager says about the windows in front.
class WindowManagerState
{
public:
    virtual ~WindowManagerState() = default;
    // None when no window is active or the window manager cannot be asked.
    virtual std::optional<FrontApplication> frontApplication() = 0;
    // The windows shown on screen, front first; none when the window manager cannot give them.
    virtual std::optional<QList<ShownWindow>> shownWindows() = 0;
};

// The X11 window manager's state through its EWMH properties. Answers nothing unless the app
// runs on Qt's xcb platform (so an offscreen or command process never touches X).
std::unique_ptr<WindowManagerState> makeSystemWindowManagerState();
