#pragma once

#include "ambient/PetRoomPainting.h"

// What stands on the room's floor: beds, bowls, toys, the knitting basket, plant, gifts and lamp.
struct PetRoomPieces : PetRoomPainting
{
    // What stands on the floor. The beds return their front pixels, outside the canvas too.
    static Points paintDogBed(PixelCanvas &canvas, int x, int y);
    static Points paintCatBed(PixelCanvas &canvas, int x, int y);
    static void paintBowl(PixelCanvas &canvas, int x, int y, bool forDog);
    static void paintYarnBall(PixelCanvas &canvas, int x, int y);
    static void paintRopeToy(PixelCanvas &canvas, int x, int y);
    static void paintYarnBasket(PixelCanvas &canvas, int x, int y);
    static void paintPlant(PixelCanvas &canvas, int x, int y, int height);
    static void paintGift(PixelCanvas &canvas, int x, int y, int w, int h, uint32_t box, uint32_t ribbon);
    static void paintGifts(PixelCanvas &canvas, int x, int y, int spread, bool small);
    // Returns where the light is.
    static QPoint paintFloorLamp(PixelCanvas &canvas, int x, int y, int height);
};
