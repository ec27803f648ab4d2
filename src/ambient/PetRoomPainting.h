#pragma once

#include "ambient/PetDaylight.h"
#include "ambient/PixelCanvas.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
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

// The tools the room's painters share, and the words they speak in: lights, glows, column spans,
// the seeded generator of their variety.
struct PetRoomPainting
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
};
