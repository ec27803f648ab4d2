#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;
class QWindow;

// Puts `window` (one the window manager leaves alone) right below `above` in the desktop's
// stacking order, below the frame a window manager put round `above`, so `above` covers it
// whatever the window manager stacks later. Does nothing off the xcb platform.
void stackBelow(QWindow *window, QWindow *above);

// Puts `window` right below the native window `anchor` when it lies above it in the desktop's
// stacking order, and leaves it where it is otherwise. Only a window that no window manager
// framed: a window manager keeps its own order. Does nothing off the xcb platform.
void keepBelow(QWindow *window, quintptr anchor);

// Whether `window` lies above `other` in the desktop's stacking order, each counted by the
// window a window manager framed it in. False off the xcb platform.
bool liesAbove(QWindow *window, QWindow *other);

// Calls `changed` once, on a later turn of the event loop, after any of this app's own windows
// was mapped, framed or restacked (or moved or resized) on the X server. Never off the xcb platform.
// Watches as long as the returned object lives.
std::unique_ptr<QObject> watchOwnStacking(std::function<void()> changed);
