#pragma once

class QWindow;

// Asks the window manager to show a window on every desktop and to leave it out of the taskbar
// and the pager. Call after the native window exists and before it is first shown. Does nothing
// off the xcb platform.
void keepOnEveryDesktop(QWindow *window);
