#pragma once

#include <QList>
#include <QObject>

#include <memory>

class QWindow;

// A window manager that takes the screen while the app is showing its windows (both started at
// login) can drop the requests it found waiting: a window Qt shows stays unmapped, and a move
// never happens. This watches the root window for a window manager taking over (it sets
// _NET_SUPPORTING_WM_CHECK) and then, a few times over its first seconds, asks again for every
// shown window of the app that the X server still holds unmapped and unmanaged: its place and
// size, then the map. Windows that were mapped, or that the window manager minimised, are left
// alone. Never off the xcb platform. Watches while the returned object lives.
std::unique_ptr<QObject> mapAgainAfterWindowManagerArrives();

// Those windows now: shown by Qt, not minimised, and neither mapped nor given a state by a
// window manager. Empty off the xcb platform.
QList<QWindow *> windowsLostInHandover();
