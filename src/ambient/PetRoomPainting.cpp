/*
 * Does the pixel work that the room's painters build on: copying sprites, shading and blending
 * colours, working out dusk and night light, and making looping overlays for bulbs and candle
 * flames. Colours are 32-bit words with red in the lowest byte, then green, blue and alpha, and
 * the word 0 means an unpainted pixel. No state is kept between calls: canvases are passed in, and
 * the animations paint canvases of their own. candleTips() yields the points that flames()
 * expects.
 */
#include "ambient/PetRoomPainting.h"

#include "ambient/PetRoomDraw.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t channel(uint32_t word, int shift)
{
    return (word >> shift) & 0xffu;
}

uint32_t opaque(uint32_t red, uint32_t green, uint32_t blue)
{
    return red | green << 8 | blue << 16 | 0xff000000u;
}

// Truncated into a byte; a factor or weight outside the usual range must not spill into the
// next channel.
uint32_t byte(double value)
{
    // NaN fails both comparisons and becomes 0, so the conversion to an integer stays defined.
    return value >= 255 ? 255u : value > 0 ? uint32_t(value) : 0u;
}

} // namespace

void PetRoomPainting::stamp(int width, int height, const std::vector<uint32_t> &pixels, int x, int y, PixelCanvas &canvas)
{
    // The product is taken in size_t so that large sides don't overflow int. Zero words are
    // skipped below, and the canvas shows through there.
    if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height))
        return;
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
            if (const uint32_t p = pixels[size_t(i) * size_t(width) + size_t(j)])
                canvas.setPixel(x + j, y + i, p);
}

void PetRoomPainting::stamp(const PixelCanvas &sprite, int x, int y, PixelCanvas &canvas)
{
    stamp(sprite.width(), sprite.height(), sprite.pixels(), x, y, canvas);
}

uint32_t PetRoomPainting::pixelAt(int x, int y, const PixelCanvas &canvas)
{
    return canvas.pixel(x, y);
}

uint32_t PetRoomPainting::pixelAtOffset(int x, int y, const PixelCanvas &canvas, int dx, int dy)
{
    return canvas.pixel(x + dx, y + dy);
}

uint32_t PetRoomPainting::shade(uint32_t color, double factor)
{
    // Without this test an unpainted pixel would come back as opaque black.
    if (color == 0)
        return 0;
    return opaque(byte(channel(color, 0) * factor), byte(channel(color, 8) * factor),
                  byte(channel(color, 16) * factor));
}

uint32_t PetRoomPainting::mix(uint32_t a, uint32_t b, double t)
{
    // t is the share of a: with channels 200 in a and 100 in b, t = 0.25 gives 75 + 50 = 125.
    const auto one = [&](int shift) { return byte(channel(b, shift) * (1 - t) + channel(a, shift) * t); };
    return opaque(one(0), one(8), one(16));
}

PixelCanvas::Rgb PetRoomPainting::tintPixel(int x, int y, const QRect &glass, PixelCanvas::Rgb colour, double light,
                                            const std::vector<Glow> &glows, Daylight daylight)
{
    // QRect::contains would take a 0-wide rectangle's edge as inside.
    if (x >= glass.x() && x < glass.x() + glass.width() && y >= glass.y() && y < glass.y() + glass.height())
        return colour;
    const bool dither = (x + y) % 2 == 0;
    double u = 0;
    for (const Glow &glow : glows) {
        const double dx = x - glow.x;
        // The factor flattens the pools: with reach 1 the light ends 36 pixels to the side but
        // 28.8 above or below.
        const double dy = 1.25 * (y - glow.y);
        // Most pixels lie far outside most pools; the margin keeps the exact test for the rest.
        const double far = 37 * glow.reach;
        if (dx * dx + dy * dy > far * far)
            continue;
        // With a reach of 0 only the glow's own pixel gets here, and 0 / 0 gives NaN, which fails
        // the comparisons below, so the glow is skipped.
        const double e = std::sqrt(dx * dx + dy * dy) / glow.reach;
        double level = 0;
        double edge = 0;
        if (e < 16) {
            level = 1;
            edge = 14;
        } else if (e < 26) {
            level = 0.66;
            edge = 24;
        } else if (e < 36) {
            level = 0.33;
            edge = 34;
        } else {
            continue;
        }
        // In the last two units of each ring alternate pixels drop one step, 1 to 0.67 or 0.33 to
        // 0, which softens the edge.
        if (dither && e > edge)
            level = std::max(level - 0.33, 0.0);
        // Overlapping pools take the brightest level instead of a sum, so u stays between 0 and 1.
        u = std::max(u, level);
    }
    // u = 1 restores full brightness and u = 0 leaves `light`; light 0.5 with u 0.66 gives 0.83.
    const double m = light + (1 - light) * u;
    PixelCanvas::Rgb out;
    out.red = colour.red * m + 22 * u;
    out.green = colour.green * m + 9 * u;
    // At night blue regains 26 % of what the dimming took: m = 0.5 becomes 0.63.
    out.blue = daylight == Daylight::night ? colour.blue * (m + (1 - m) * 0.26) : colour.blue * m;
    return out;
}

QImage PetRoomPainting::frameImage(const PixelCanvas &frame)
{
    return frame.makeImage();
}

std::vector<QImage> PetRoomPainting::twinkle(int width, int height, const std::vector<Light> &lights, const Sampler &sample,
                                             int frameCount, bool tall)
{
    struct Halo
    {
        int dx;
        int dy;
        double weight;
    };
    // A tall bulb fills two rows, so the halo pixel beneath it moves one row further down.
    const int s = tall ? 2 : 1;
    const Halo halo[] = {{-1, 0, 0.5},   {1, 0, 0.5},    {0, -1, 0.45},  {0, s, 0.5},    {-1, -1, 0.22},
                         {1, -1, 0.22},  {-1, 1, 0.25},  {1, 1, 0.25},   {-2, 0, 0.18},  {2, 0, 0.18}};
    std::vector<QImage> frames;
    for (int t = 0; t < frameCount; ++t) {
        PixelCanvas frame(width, height);
        const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
        for (size_t i = 0; i < lights.size(); ++i) {
            const Light &light = lights[i];
            // Each bulb is dark in one frame of three, and the dark place moves on by one bulb per
            // frame: bulbs 0, 3, 6 at t = 0, then 1, 4, 7. A frameCount divisible by 3 loops
            // without a jump.
            const bool lit = (5 * qint64(i) + t) % 3 != 0;
            if (!lit) {
                frame.setPixel(light.x, light.y, shade(light.color, 0.85));
                if (tall)
                    frame.setPixel(light.x, light.y + 1, shade(light.color, 0.85));
                continue;
            }
            for (const Halo &h : halo) {
                const int nx = light.x + h.dx;
                const int ny = light.y + h.dy;
                const uint32_t b = sample ? sample(nx, ny) : 0;
                // A halo needs a background to blend with and doesn't cover pixels already
                // painted. The sampler is asked before the bounds test, so it must accept
                // positions outside the frame.
                if (b == 0 || !inside(nx, ny) || frame.pixel(nx, ny) != 0)
                    continue;
                frame.setPixel(nx, ny, mix(light.color, b, h.weight));
            }
            frame.setPixel(light.x, light.y, 0xffecfcffu);
            if (tall)
                frame.setPixel(light.x, light.y + 1, light.color);
        }
        roomdraw::addFrame(frames, frame);
    }
    return frames;
}

RoomAmbient PetRoomPainting::flames(const Points &tips)
{
    if (tips.empty())
        return {};
    int minX = tips.front().x(), maxX = minX, minY = tips.front().y(), maxY = minY;
    for (const QPoint &tip : tips) {
        minX = std::min(minX, tip.x());
        maxX = std::max(maxX, tip.x());
        minY = std::min(minY, tip.y());
        maxY = std::max(maxY, tip.y());
    }
    RoomAmbient ambient;
    // The box holds each pixel put below: a single tip at (10, 20) gives origin (9, 16) and size 4
    // x 5, while its flame uses columns 10 to 12 and rows 16 to 19.
    ambient.x = minX - 1;
    ambient.y = minY - 4;
    ambient.width = maxX - minX + 4;
    ambient.height = maxY - minY + 5;
    ambient.fps = 6;
    for (int m = 0; m < 3; ++m) {
        PixelCanvas frame(ambient.width, ambient.height);
        const auto put = [&](int x, int y, uint32_t color) { frame.setPixel(x - ambient.x, y - ambient.y, color); };
        for (size_t i = 0; i < tips.size(); ++i) {
            const int tx = tips[i].x();
            const int ty = tips[i].y();
            // The candle's index shifts the phase, so neighbours differ in the same frame: phase 1
            // leans the flame right, phase 2 makes it a row taller.
            const int p = int((m + i) % 3);
            put(tx + 1, ty - 1, 0xffc8faffu);
            put(tx + 1, ty - 2, 0xff50c4ffu);
            put(tx + 1 + (p == 1 ? 1 : 0), ty - 3, 0xff50c4ffu);
            if (p == 2)
                put(tx + 1, ty - 4, 0xff2878f0u);
            if ((m + i) % 2 == 0)
                put(tx, ty - 1, 0xff2878f0u);
        }
        roomdraw::addFrame(ambient.frames, frame);
    }
    return roomdraw::unlessEmpty(std::move(ambient));
}

// With base 40 a candle of height 5 gets row 35. flames() draws the core of its flame one column
// to the right of x.
PetRoomPainting::Points PetRoomPainting::candleTips(const std::vector<std::pair<int, int>> &candles, int base)
{
    Points tips;
    tips.reserve(candles.size());
    for (const auto &[x, height] : candles)
        tips.emplace_back(x, base - height);
    return tips;
}
