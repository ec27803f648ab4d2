#pragma once

#include "ambient/PetBehaviour.h"
#include "ambient/PetDaylight.h"
#include "ambient/PetRoomFurniture.h"
#include "ambient/PetRoomLights.h"
#include "ambient/PetRoomPieces.h"
#include "ambient/PetRoomWindow.h"
#include "ambient/PetSprites.h"
#include "ambient/PetTheme.h"
#include "ambient/PixelCanvas.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// The pet page's painted living room: one image for a size, time of day and theme, the places the
// pets use, and the overlays that animate over it. Room pixels: x to the right, row 0 at the top.
// Its parts are painted by the painters it derives from, each a class of its own.
struct PetRoom final : PetRoomWindow, PetRoomFurniture, PetRoomLights, PetRoomPieces
{
    QImage image;
    int width = 0;
    int height = 0;
    // The row the pets stand on.
    int floor = 0;
    Span walk;
    std::map<PetKind, int> beds;
    // Where each pet stands to eat.
    std::map<PetKind, int> bowls;
    std::map<PetKind, int> bedLift;
    // The front of each bed, shown above a pet lying in it.
    std::map<PetKind, RoomAmbient> bedFronts;
    std::optional<int> chair;
    int seat = 0;
    // Lowest first.
    std::vector<RoomAmbient> ambient;

    bool isEmpty() const { return image.isNull(); }
    // The places the behaviour chooses from.
    PetSpots spots() const;

    // The canvas for a view: the size of one room pixel in points, the canvas size and the side
    // margin for the view's rounded corners. Nothing for a view 20 points or less either way.
    struct Canvas
    {
        int pixel = 1;
        int width = 0;
        int height = 0;
        int corner = 0;
        friend bool operator==(const Canvas &, const Canvas &) = default;
    };
    static std::optional<Canvas> canvasFor(double viewWidth, double viewHeight, double cornerRadius);

    // With the decor cut from the bundled sheet. An empty room when no image can be made.
    static PetRoom build(int width, int height, int corner, Daylight daylight, PetTheme theme);
    static PetRoom build(int width, int height, int corner, Daylight daylight, PetTheme theme,
                         const DecorPieces &decor);
};
