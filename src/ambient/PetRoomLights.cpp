/*
 * Paints the decorations that shine: the string of lights, the mantel garland and the Christmas
 * tree with its skirt. Lights are painted twice, once as still pixels on the canvas and again in
 * overlay frames from `twinkle`, which reads the pixels behind them through a callback. An overlay
 * must therefore be made after its background is painted and be placed with the same offset that
 * the callback uses. Patterns are taken from column numbers that can be negative, hence
 * `floorMod`.
 */
#include "ambient/PetRoomLights.h"

#include "ambient/PetRoomDraw.h"

#include <algorithm>
#include <array>
#include <cmath>

using roomdraw::floorMod;

namespace {

constexpr std::array<uint32_t, 4> kPlainBulbs{0xff64d6ff, 0xff7082ff, 0xffe8d47e, 0xff8ce8aa};
constexpr std::array<uint32_t, 3> kChristmasBulbs{0xff8ce0ff, 0xffcef6ff, 0xff6eceff};
constexpr std::array<uint32_t, 3> kTreeLights{0xffa0ecff, 0xff78d6ff, 0xffd6f8ff};
constexpr uint32_t kPine = 0xff3e6028u;

} // namespace

// Paints the wire and its bulbs from `left` to `right` and returns the twinkling overlay with the
// bulbs' positions. The first range interrupts the wire and the bulbs, while any further range
// removes just the bulbs.
PetRoomLights::LightString PetRoomLights::paintLightString(PixelCanvas &canvas, int left, int right, int row, bool christmas,
                                                           const std::vector<Span> &ranges)
{
    std::vector<Light> bulbs;
    for (int x = left; x <= right; ++x) {
        // The wire hangs in arcs of 30 columns: 16p(1 - p) is 0 at the ends and 4 in the middle,
        // and 5 columns in it gives 2.22, so 2 rows.
        const double p = floorMod(x - left, 30) / 30.0;
        const int y = row + int(std::round(16 * p * (1 - p)));
        if (!ranges.empty() && ranges.front().contains(x))
            continue;
        if (christmas) {
            canvas.setPixel(x, y, kPine);
            canvas.setPixel(x, y + 1, floorMod(x, 3) == 0 ? 0xff508446u : kPine);
            if (floorMod(x, 2) == 0)
                canvas.setPixel(x, y - 1, kPine);
            if (floorMod(x, 9) == 4)
                canvas.setPixel(x, y + 2, 0xff2e24ccu);
        } else {
            canvas.setPixel(x, y, 0xff2c3246u);
        }
        // Bulbs sit at offsets 2, 7, 12 and so on from `left`.
        if (floorMod(x - left, 5) != 2
            || std::any_of(ranges.begin(), ranges.end(), [x](const Span &span) { return span.contains(x); }))
            continue;
        // The colour follows the number of bulbs placed so far, so a skipped stretch does not
        // break the sequence.
        const uint32_t color = christmas ? kChristmasBulbs[bulbs.size() % kChristmasBulbs.size()]
                                         : kPlainBulbs[bulbs.size() % kPlainBulbs.size()];
        canvas.setPixel(x, y + 2, shade(color, 0.8));
        if (!christmas)
            canvas.setPixel(x, y + 3, shade(color, 0.8));
        bulbs.push_back({x, y + 2, color});
    }
    LightString result;
    // With no bulbs there is no lowest or highest one to dereference below.
    if (bulbs.empty())
        return result;
    const auto [low, high] = std::minmax_element(bulbs.begin(), bulbs.end(),
                                                 [](const Light &a, const Light &b) { return a.y < b.y; });
    const int x0 = left - 1;
    const int y0 = low->y - 2;
    RoomAmbient &overlay = result.overlay;
    overlay.x = x0;
    overlay.y = y0;
    overlay.width = right - left + 3;
    // Leaves two rows free above the highest bulb and below the lowest. With bulbs at rows 7 to 10
    // the overlay starts at row 5 and has 9 rows, or 8 for Christmas, where a bulb is one row tall
    // instead of two.
    overlay.height = high->y - low->y + 6 - (christmas ? 1 : 0);
    overlay.fps = 1.5;
    std::vector<Light> local;
    for (const Light &bulb : bulbs) {
        // Frames use overlay coordinates, while the returned bulbs keep room coordinates for the
        // glows.
        local.push_back({bulb.x - x0, bulb.y - y0, bulb.color});
        result.bulbs.emplace_back(bulb.x, bulb.y);
    }
    overlay.frames = twinkle(overlay.width, overlay.height, local,
                             [&canvas, x0, y0](int x, int y) { return pixelAtOffset(x, y, canvas, x0, y0); }, 3,
                             !christmas);
    // Clears the placement as well, so that the overlay counts as empty; the bulb positions are
    // still returned.
    if (overlay.frames.empty())
        overlay = {};
    return result;
}

void PetRoomLights::paintGarland(PixelCanvas &canvas, int x, int length, int row)
{
    for (int i = x - 2; i <= x + length + 1; ++i) {
        // Drops the garland by one row for four columns out of every eight, which gives it a wave.
        const int b = floorMod(i - x, 8) >= 4 ? 1 : 0;
        canvas.setPixel(i, row + 1 + b, 0xff42682cu);
        canvas.setPixel(i, row + 2 + b, floorMod(i, 3) == 0 ? 0xff548c4cu : 0xff42682cu);
        if (floorMod(i, 5) == 0)
            canvas.setPixel(i, row + 3 + b, 0xff3028ceu);
        // Comes after the green of the same row, which would otherwise cover it.
        if (floorMod(i, 7) == 3)
            canvas.setPixel(i, row + 2 + b, 0xff50c4f0u);
    }
}

// Builds the tree on its own canvas with a spare pixel all round for the outline, then stamps it
// so that sprite row `height` lands on `base`. Points well inside the foliage are kept twice: as a
// list for picking baubles at random and as a grid for testing tinsel positions.
PetRoomLights::Tree PetRoomLights::paintTree(PixelCanvas &canvas, int x, int width, int height, int base)
{
    const int spriteWidth = width + 2;
    const int spriteHeight = height + 2;
    const int d = spriteWidth / 2;
    PixelCanvas s(spriteWidth, spriteHeight);
    std::vector<QPoint> inner;
    // Clamping to zero keeps a negative size from becoming a huge unsigned one.
    std::vector<bool> isInner(size_t(std::max(spriteWidth, 0)) * size_t(std::max(spriteHeight, 0)), false);
    const auto markInner = [&](int px, int py) {
        if (px >= 0 && py >= 0 && px < spriteWidth && py < spriteHeight) {
            inner.emplace_back(px, py);
            isInner[size_t(py) * size_t(spriteWidth) + size_t(px)] = true;
        }
    };
    const auto innerAt = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < spriteWidth && py < spriteHeight
            && isInner[size_t(py) * size_t(spriteWidth) + size_t(px)];
    };

    // Stacked tiers, each starting narrower than the one above ends.
    const int tiers = height > 52 ? 5 : 4;
    // Avoids a division by zero at height 7.
    const int span = height - 7 == 0 ? 1 : height - 7;
    for (int e = 5; e <= height - 2; ++e) {
        const double f = double(e - 5) / span * tiers;
        // The last row gives f equal to `tiers`, so k is held at the last tier and q reaches 1
        // there.
        const int k = std::min(int(f), tiers - 1);
        const double q = f - k;
        // The width factor runs from k + 0.45 to k + 1 within a tier. With width 22 and height 37,
        // row 19 ends a tier at half-width 5 and row 20 starts the next at 6.
        const int h = int((0.55 * q + k + 0.45) * (0.5 * width - 0.5) / tiers);
        for (int j = -h; j <= h; ++j) {
            const bool lowerEdge = q > 0.86;
            // Dropping alternate end pixels in a tier's last rows makes its hem ragged.
            if (lowerEdge && std::abs(j) == h && floorMod(j + e, 2) == 0)
                continue;
            const bool shadow = j < -(h / 2);
            const bool lit = j > h / 3;
            uint32_t color = shadow ? 0xff38501cu : lit ? 0xff568a46u : 0xff466a28u;
            if (floorMod(3 * (d + j) + 2 * e, 7) == 0)
                color = lit ? 0xff62a060u : 0xff38501cu;
            if (lowerEdge && std::abs(j) >= h - 1)
                color = 0xff38501cu;
            s.setPixel(d + j, e, color);
            // The two outermost columns at each side are not marked, which keeps baubles and
            // tinsel off the edge.
            if (std::abs(j) < h - 1)
                markInner(d + j, e);
        }
    }
    s.fillRect(d - 1, height - 1, 3, 3, 0xff243a5cu);

    // Baubles, alternating red and gold.
    if (const int n = int(inner.size()); n > 0) {
        // One bauble per 34 inner points, with at least 6; the two rules meet at 204. The fixed
        // seed gives equal trees equal baubles.
        const int count = n < 204 ? 6 : n / 34;
        Lcg random{29};
        for (int k = 0; k < count; ++k) {
            const uint32_t a = random.next();
            const QPoint at = inner[size_t((a >> 12) % uint32_t(n))];
            const bool red = k % 2 == 0;
            s.fillRect(at.x(), at.y(), 2, 2, red ? 0xff3228ccu : 0xff3cb6ecu);
            s.setPixel(at.x(), at.y(), red ? 0xff6e6ef0u : 0xff96e6ffu);
        }
    }

    // Tinsel strands sloping down to the right; the points on the tree are its lights.
    std::vector<Light> lights;
    const int strands = height < 33 ? 3 : height / 11;
    for (int m = 0; m < strands; ++m) {
        // Spreads the strands over the height: at height 37 the three start at rows 8, 16 and 25,
        // and each falls one row per four columns.
        const int r0 = (height - 11) * m / strands + 8;
        for (int j = -(width / 2); j <= width / 2; j += 3) {
            const int px = d + j;
            const int py = r0 + (j + width / 2) / 4;
            // Cuts the strand to the foliage; a skipped point gets no light either.
            if (!innerAt(px, py))
                continue;
            s.setPixel(px, py, 0xff60a4c8u);
            lights.push_back({px, py, kTreeLights[lights.size() % kTreeLights.size()]});
        }
    }

    // The star.
    s.setPixel(d, 0, 0xff50d4ffu);
    s.fillRect(d - 1, 1, 3, 4, 0xff50d4ffu);
    s.plot({{d - 2, 2}, {d + 2, 2}, {d - 2, 4}, {d + 2, 4}}, 0xff50d4ffu);
    s.setPixel(d, 2, 0xffbef6ffu);

    s.outline(0xff243214u);
    stamp(s, x - 1, base - height, canvas);

    Tree tree;
    tree.top = base - height;
    // The sprite is the background here, so it must already have its star and outline.
    const std::vector<QImage> lit =
        twinkle(spriteWidth, spriteHeight, lights, [&s](int px, int py) { return pixelAt(px, py, s); }, 4, false);
    RoomAmbient &overlay = tree.overlay;
    for (size_t t = 0; t < lit.size(); ++t) {
        // If the image cannot be read back, a blank canvas stands in and the star still gets its
        // glint.
        PixelCanvas frame = PixelCanvas::fromImage(lit[t]).value_or(PixelCanvas(spriteWidth, spriteHeight));
        const bool even = t % 2 == 0;
        frame.setPixel(d, 2, even ? 0xfff0ffffu : 0xffbef6ffu);
        // Even frames brighten the star and blend four points around it with the sprite's own
        // pixels, so it sparkles in every other frame.
        if (even)
            for (const auto &[gx, gy] : {std::pair{d - 1, 3}, {d + 1, 3}, {d, 1}, {d, 5}})
                frame.setPixel(gx, gy, mix(0xffaaf0ffu, s.pixel(gx, gy), 0.6));
        roomdraw::addFrame(overlay.frames, frame);
    }
    if (!overlay.frames.empty()) {
        // The same offset as the stamp, so the frames lie exactly over the painted tree.
        overlay.x = x - 1;
        overlay.y = base - height;
        overlay.width = spriteWidth;
        overlay.height = spriteHeight;
        overlay.fps = 2.5;
    }
    return tree;
}

void PetRoomLights::paintTreeSkirt(PixelCanvas &canvas, int cx, int row, int r)
{
    for (int i = -2; i <= 2; ++i) {
        // An elliptical row: with r = 15 the middle one reaches 15 columns to each side and the
        // outer ones 11.
        const int d = int(std::sqrt(1 - i * i / 9.0) * r);
        canvas.fillRect(cx - d, row + i, 2 * d + 1, 1, i < 0 ? 0xff3c36c8u : 0xff281eaau);
    }
    for (int l = -r; l <= r; ++l) {
        // A radius of 0 would divide by zero, so it counts as the centre.
        const double across = r > 0 ? 1 - double(l) * l / (double(r) * r) : 1;
        // The trim sags from 0 rows at the ends to 2 in the middle, as the root of 2.4 is 1.55. It
        // follows the skirt's front edge.
        const int g = int(std::round(std::sqrt(std::max(across, 0.0) * 2.4)));
        canvas.setPixel(cx + l, row + g + 1, floorMod(l, 3) == 0 ? 0xffd4dce2u : 0xfff0f6fau);
        if (floorMod(l, 2) == 0)
            canvas.setPixel(cx + l, row + g + 2, 0xfff0f6fau);
    }
    canvas.fillRect(cx - r + 1, row + 3, 2 * r - 1, 1, 0xfff0f6fau);
}
