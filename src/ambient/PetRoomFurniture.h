#pragma once

#include "ambient/PetRoomPainting.h"

// The plank floor, the chimney breast with its hearth, the rug, the armchair and the side table.
struct PetRoomFurniture : PetRoomPainting
{
    // Floor, chimney breast and rug.
    static void paintFloor(PixelCanvas &canvas, int top, int width, int bottom);
    static void paintChimney(PixelCanvas &canvas, int x, int width, int bottom);
    static void paintRug(PixelCanvas &canvas, int cx, int cy, int r);

    // Armchair and side table.
    static void paintArmchair(PixelCanvas &canvas, int x, int y, bool christmas);
    struct SideTable
    {
        std::vector<RoomAmbient> overlays;
        QPoint tip;
    };
    static SideTable paintSideTable(PixelCanvas &canvas, int x, int y);
};
