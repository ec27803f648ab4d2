#pragma once

// Small drawing helpers shared by the room's painters.
#include "ambient/PetRoomPainting.h"

#include <cmath>

namespace roomdraw {

// Columns a to b and rows c to d, inclusive.
inline void box(PixelCanvas &canvas, int a, int b, int c, int d, uint32_t color)
{
    canvas.fillRect(a, c, b - a + 1, d - c + 1, color);
}

// Every offset with dx^2 + dy^2 within the bound.
inline void disc(PixelCanvas &canvas, int cx, int cy, int bound, uint32_t color)
{
    const int reach = int(std::sqrt(double(bound)));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (dx * dx + dy * dy <= bound)
                canvas.setPixel(cx + dx, cy + dy, color);
}

// The remainder that is never negative, for patterns that run left of column 0.
inline int floorMod(int value, int modulus)
{
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

// A frame whose image cannot be made is left out.
inline void addFrame(std::vector<QImage> &frames, const PixelCanvas &frame)
{
    QImage image = PetRoomPainting::frameImage(frame);
    if (!image.isNull())
        frames.push_back(std::move(image));
}

// An overlay that ended up without frames is the empty one.
inline RoomAmbient unlessEmpty(RoomAmbient ambient)
{
    return ambient.isEmpty() ? RoomAmbient{} : std::move(ambient);
}

} // namespace roomdraw
