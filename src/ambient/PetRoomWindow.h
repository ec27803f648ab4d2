#pragma once

#include "ambient/PetRoomPainting.h"

// The window on the back wall: frame, the landscape behind the glass, falling snow, curtains.
struct PetRoomWindow : PetRoomPainting
{
    // The window, its view and curtains. `paintWindow` returns the glass rectangle.
    static QRect paintWindow(PixelCanvas &canvas, int x, int top, int bottom, int width, Daylight daylight,
                             bool christmas);
    static void paintView(PixelCanvas &canvas, int x, int y, int width, int height, Daylight daylight, bool christmas);
    static RoomAmbient snowfall(int x, int y, int width, int height);
    static void paintCurtains(PixelCanvas &canvas, int x, int width, int rod, int bottom);
};
