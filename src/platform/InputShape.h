#pragma once

class QRegion;
class QWindow;

// Where a top-level window takes the pointer, in its own device-independent coordinates; every
// click elsewhere passes through to the windows below, and an empty region lets them all
// through. The window keeps the region as it is, at every size, until it is set again. Call
// after the native window exists. Does nothing off the xcb platform.
void setWindowInputRegion(QWindow *window, const QRegion &region);
