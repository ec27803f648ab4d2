#pragma once

class QWindow;

// Puts `window` (one the window manager leaves alone) right below `above` in the desktop's
// stacking order, below the frame a window manager put round `above`, so `above` covers it
// whatever the window manager stacks later. Does nothing off the xcb platform.
void stackBelow(QWindow *window, QWindow *above);
