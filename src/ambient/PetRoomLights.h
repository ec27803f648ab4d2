#pragma once

#include "ambient/PetRoomPainting.h"

// The string of lights under the ceiling and the Christmas pieces: garland, tree and skirt.
struct PetRoomLights : PetRoomPainting
{
    // The string of lights and the Christmas pieces.
    struct LightString
    {
        RoomAmbient overlay;
        Points bulbs;
    };
    // The first range stops the string; every range stops bulbs.
    static LightString paintLightString(PixelCanvas &canvas, int left, int right, int row, bool christmas,
                                        const std::vector<Span> &ranges);
    static void paintGarland(PixelCanvas &canvas, int x, int length, int row);
    struct Tree
    {
        RoomAmbient overlay;
        int top = 0;
    };
    static Tree paintTree(PixelCanvas &canvas, int x, int width, int height, int base);
    static void paintTreeSkirt(PixelCanvas &canvas, int cx, int row, int r);
};
