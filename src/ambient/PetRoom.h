#pragma once

#include "ambient/PetBehaviour.h"
#include "ambient/PetDaylight.h"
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

// One animated overlay of the room, in room pixels. One frame at fps 1 is a still image; an
// overlay without frames is empty and the room leaves it out.
struct RoomAmbient final
{
    std::vector<QImage> frames;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    double fps = 0;

    bool isEmpty() const { return frames.empty(); }
};

// The pet page's painted living room: one image for a size, time of day and theme, the places the
// pets use, and the overlays that animate over it. Room pixels: x to the right, row 0 at the top.
struct PetRoom final
{
    using Daylight = PetDaylight;

    // A light source, used only for the dusk and night tint.
    struct Glow
    {
        int x = 0;
        int y = 0;
        double reach = 0;
    };
    // A bulb for `twinkle`, in frame pixels.
    struct Light
    {
        int x = 0;
        int y = 0;
        uint32_t color = 0;
    };
    // A closed range of columns.
    struct Span
    {
        int lo = 0;
        int hi = 0;
        bool contains(int x) const { return x >= lo && x <= hi; }
        friend bool operator==(const Span &, const Span &) = default;
    };
    // The background under a frame position, 0 where there is none.
    using Sampler = std::function<uint32_t(int x, int y)>;
    using Points = std::vector<QPoint>;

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

    // The seeded generator every painter draws its variety from.
    struct Lcg
    {
        uint32_t state = 0;
        uint32_t next()
        {
            state = state * 1103515245u + 12345u;
            return state;
        }
    };

    // Painting tools. Reads outside a canvas give 0; writes outside it are dropped.
    static void stamp(int width, int height, const std::vector<uint32_t> &pixels, int x, int y, PixelCanvas &canvas);
    static void stamp(const PixelCanvas &sprite, int x, int y, PixelCanvas &canvas);
    static uint32_t pixelAt(int x, int y, const PixelCanvas &canvas);
    static uint32_t pixelAtOffset(int x, int y, const PixelCanvas &canvas, int dx, int dy);
    static uint32_t shade(uint32_t color, double factor);
    // a x t + b x (1 - t) per channel.
    static uint32_t mix(uint32_t a, uint32_t b, double t);
    // The dusk or night colour of one pixel: dimmed to `light`, warmed in the pools of the glows,
    // bluish at night; the window glass keeps its own.
    static PixelCanvas::Rgb tintPixel(int x, int y, const QRect &glass, PixelCanvas::Rgb colour, double light,
                                      const std::vector<Glow> &glows, Daylight daylight);
    static std::vector<QImage> twinkle(int width, int height, const std::vector<Light> &lights, const Sampler &sample,
                                       int frameCount, bool tall);
    static RoomAmbient flames(const Points &tips);
    // (x, height) candles standing on row `base - 1`: their top pixels.
    static Points candleTips(const std::vector<std::pair<int, int>> &candles, int base);
    // A sprite frame made into an image; null when it cannot be made.
    static QImage frameImage(const PixelCanvas &frame);

    // The window, its view and curtains. `paintWindow` returns the glass rectangle.
    static QRect paintWindow(PixelCanvas &canvas, int x, int top, int bottom, int width, Daylight daylight,
                             bool christmas);
    static void paintView(PixelCanvas &canvas, int x, int y, int width, int height, Daylight daylight, bool christmas);
    static RoomAmbient snowfall(int x, int y, int width, int height);
    static void paintCurtains(PixelCanvas &canvas, int x, int width, int rod, int bottom);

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
