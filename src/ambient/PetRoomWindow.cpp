/*
 * Paints the room's window with the landscape behind it, makes the falling snow as a separate
 * overlay, and hangs the curtains. paintWindow() fills the frame, lets paintView() cover the glass
 * area, and then draws the bars over the view. snowfall() leaves out the same bar positions,
 * provided it is given the same glass rectangle. paintCurtains() blends with pixels already on the
 * canvas, so the window has to be painted before it. Fixed seeds make the view and the snow come
 * out alike on each call.
 */
#include "ambient/PetRoomWindow.h"

#include "ambient/PetRoomDraw.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr uint32_t kFrame = 0xff2a2a2eu;
constexpr uint32_t kSill = 0xff1c1c1eu;
constexpr uint32_t kTrunk = 0xff283046u;
constexpr uint32_t kHouse = 0xff2c3c60u;
constexpr uint32_t kRoof = 0xff323c82u;
constexpr uint32_t kLitWindow = 0xff6ed2ffu;
constexpr uint32_t kStar = 0xffe2fcffu;
constexpr uint32_t kMoon = 0xffd6f4fau;
constexpr uint32_t kFlake = 0xfffffcfau;
constexpr uint32_t kRod = 0xff242428u;
constexpr uint32_t kPlainGround = 0xff62a476u;
constexpr uint32_t kPlainTuft = 0xff548e60u;

// The colours of the view at one time of day, with the sky from top to bottom. `light` serves as
// snow on hills, trees and roof; `ground` and `tuft` are used only at Christmas, when the meadow
// is snowy.
struct Palette
{
    std::array<uint32_t, 4> sky;
    uint32_t stripe;
    uint32_t hill;
    uint32_t farTrees;
    uint32_t nearTrees;
    uint32_t light;
    uint32_t ground;
    uint32_t tuft;
};

// The palettes are static, so the returned reference stays valid. Night leaves the switch, and its
// return at the end covers that path.
const Palette &palette(PetDaylight daylight)
{
    static const Palette morning{{0xffe6ba9e, 0xffeaccc4, 0xffced2ee, 0xffbedefc}, 0xffac8480, 0xffbe9a96, 0xff8c7c68,
                                 0xff4c5434, 0xffeef0fc, 0xfff4f6fc, 0xffecdce2};
    static const Palette day{{0xffe4a668, 0xffeeba84, 0xfff4d0a6, 0xfffae6cc}, 0xffac8670, 0xffbe9c86, 0xff888060,
                             0xff445628, 0xfffffcfa, 0xfffffbf8, 0xfff4e4d6};
    static const Palette sunset{{0xff8c4654, 0xff925a9c, 0xff7080e8, 0xff78befe}, 0xff784a60, 0xff8a5c76, 0xff785666,
                                0xff463430, 0xffbecefc, 0xffd6d6f4, 0xffc6b0ce};
    static const Palette night{{0xff2e120e, 0xff3e1c16, 0xff522820, 0xff66362e}, 0xff58322c, 0xff684038, 0xff4e3228,
                               0xff2a1e14, 0xffdcb2a6, 0xffd0a496, 0xffb68678};
    switch (daylight) {
    case PetDaylight::morning:
        return morning;
    case PetDaylight::day:
        return day;
    case PetDaylight::sunset:
        return sunset;
    case PetDaylight::night:
        break;
    }
    return night;
}

} // namespace

using roomdraw::disc;

QRect PetRoomWindow::paintWindow(PixelCanvas &canvas, int x, int top, int bottom, int width, Daylight daylight,
                                 bool christmas)
{
    canvas.fillRect(x - 1, top, width + 2, bottom - top + 1, kFrame);
    // The glass lies strictly between the top and bottom frame rows: top 10 and bottom 40 give
    // rows 11 to 39, a height of 29, and a crossbar on row 20.
    const int gh = bottom - top - 1;
    paintView(canvas, x, top + 1, width, gh, daylight, christmas);
    // snowfall() repeats width / 2 and height / 3; change both places together, or flakes will
    // fall across the bars.
    canvas.fillRect(x + width / 2, top + 1, 1, bottom - 1 - top, kFrame);
    canvas.fillRect(x, top + 1 + gh / 3, width, 1, kFrame);
    canvas.fillRect(x - 1, bottom, width + 2, 1, kSill);
    return QRect(x, top + 1, width, gh);
}

void PetRoomWindow::paintView(PixelCanvas &canvas, int x, int y, int w, int h, Daylight daylight, bool christmas)
{
    if (w <= 0 || h <= 0)
        return;
    const Palette &colours = palette(daylight);
    const uint32_t ground = christmas ? colours.ground : kPlainGround;
    const uint32_t tuft = christmas ? colours.tuft : kPlainTuft;

    // Sky: four stops over the upper 60 %, a one-row dither where a band begins.
    const int o = 6 * h / 10;
    // With h = 50 the sky has o = 30 rows and its bands begin at rows 0, 8, 15 and 23. The cap
    // keeps rows below the sky on the last colour, and the test avoids dividing by zero when h is
    // 1.
    const auto band = [&](int i) { return o > 0 ? std::min(4 * i / o, 3) : std::min(4 * i, 3); };
    for (int i = 0; i < h; ++i) {
        const int m = band(i);
        canvas.fillRect(x, y + i, w, 1, colours.sky[size_t(m)]);
        if (i > 0 && i < o && 4 * i / o != 4 * (i - 1) / o)
            for (int column = x + i % 2; column < x + w; column += 2)
                canvas.setPixel(column, y + i, colours.sky[size_t(std::max(m - 1, 0))]);
    }

    // Sun and moon come before the hills, so a ridge can hide part of a low sun.
    switch (daylight) {
    case Daylight::morning:
        disc(canvas, x + w / 4, y + o - 3, 5, 0xffbeeeffu);
        break;
    case Daylight::day:
        disc(canvas, x + 3 * w / 4, y + 4, 5, 0xffaaf4ffu);
        break;
    case Daylight::sunset:
        disc(canvas, x + w / 2, y + o - 2, 10, 0xff8cdeffu);
        break;
    case Daylight::night: {
        // One star per 40 sky pixels; the test skips skies too small for one.
        if (w * o >= 40) {
            Lcg random{3};
            // The divisor must stay positive: h = 9 gives o = 5 and one row, while a lower view is
            // set to 1 directly.
            const int rows = 6 * h >= 50 ? o - 4 : 1;
            for (int star = 0; star < w * o / 40; ++star) {
                const uint32_t a = random.next();
                canvas.setPixel(x + int((a >> 16) % uint32_t(w)), y + int((a >> 8) % uint32_t(rows)), kStar);
            }
        }
        disc(canvas, x + 3 * w / 4, y + 4, 5, kMoon);
        canvas.setPixel(x + 3 * w / 4 + 1, y + 3, colours.sky[0]);
        break;
    }
    }

    // Hills: three ridges, furrowed, with snow on the high ones.
    const int b = y + 16 * h / 25;
    for (int t = 0; t < w; ++t) {
        // Each ridge falls 0.95 rows per column from its peak, and the tallest one wins, with 2 as
        // the floor. At h = 50 the peaks are 15, 20 and 13 rows high; the last lies beyond the
        // right edge, so just its slope shows.
        const double height = std::max({0.3 * h - 0.95 * std::abs(t - 0.22 * w), 2.0,
                                        0.4 * h - 0.95 * std::abs(t - 0.68 * w),
                                        0.26 * h - 0.95 * std::abs(t - 1.05 * w)});
        const int top = b - int(height);
        for (int row = top; row <= b; ++row)
            canvas.setPixel(x + t, row, t % 7 <= 2 && row >= top + 2 ? colours.stripe : colours.hill);
        if (height > 7) {
            // Snow grows with height, 3 rows at height 8 and 4 from 9 up. An extra row on each
            // third column makes its lower edge ragged.
            const int caps = std::min(int(height) - 5, 4) + (t % 3 == 0 ? 1 : 0);
            for (int row = top; row < top + caps && row <= b - 1; ++row)
                canvas.setPixel(x + t, row, colours.light);
        }
    }

    // Meadow with its rolling top.
    const int m0 = y + 70 * h / 100;
    // The top row of the meadow in each column is kept, because trees and house stand on it. The
    // sine moves it by at most two rows.
    std::vector<int> tops(static_cast<size_t>(w));
    for (int i = 0; i < w; ++i) {
        const int u = int(std::round(2.2 * std::sin(0.14 * i + 1)));
        const int ti = m0 - u;
        tops[size_t(i)] = ti;
        for (int row = ti; row <= y + h - 1; ++row)
            canvas.setPixel(x + i, row, ground);
        if ((i + ti) % 5 == 0)
            canvas.setPixel(x + i, ti + 2, tuft);
    }
    // Tufts near the lower edge come in groups of three columns out of twelve, 3 to 5, then 15 to
    // 17, set as a checkerboard.
    for (int j = 0; j < w; ++j)
        if ((j / 3) % 4 == 1)
            for (int row = y + h - 4; row <= y + h - 1; ++row)
                if ((j + row) % 2 == 0)
                    canvas.setPixel(x + j, row, tuft);

    // Two rows of trees from one generator.
    Lcg random{17};
    struct TreeRow
    {
        int size;
        uint32_t color;
        int first;
        int step;
        int lift;
    };
    for (const TreeRow &trees : {TreeRow{3, colours.farTrees, 3, 3, -1}, TreeRow{6, colours.nearTrees, 1, 5, 5}}) {
        // The bound keeps c a valid index into `tops`.
        for (int c = trees.first; c < w - 1;) {
            const uint32_t a = random.next();
            const int base = tops[size_t(c)] + trees.lift;
            const int k = trees.size + int((a >> 16) % 3);
            for (int i = 0; i < k; ++i) {
                // Widths run 1, 3, 3, 5, 5 from the tip down. The crown ends just above `base`,
                // where the trunk pixel goes.
                const int half = (i + 1) / 2;
                const int row = base - k + i;
                canvas.fillRect(x + c - half, row, 2 * half + 1, 1, trees.color);
                if (christmas && i % 2 == 1)
                    canvas.setPixel(x + c - half, row, colours.light);
            }
            canvas.setPixel(x + c, base, kTrunk);
            c += trees.step + int((a >> 22) % 3);
        }
    }

    // A house on the meadow, its window lit in the evening.
    const int hx = x + 4 * w / 5;
    // The house comes after the trees and hides those behind it.
    const int h0 = tops[size_t(std::min(4 * w / 5, w - 1))];
    canvas.fillRect(hx, h0 - 2, 4, 3, kHouse);
    canvas.fillRect(hx - 1, h0 - 3, 6, 1, christmas ? colours.light : kRoof);
    if (daylight == Daylight::sunset || daylight == Daylight::night)
        canvas.setPixel(hx + 2, h0 - 1, kLitWindow);
}

RoomAmbient PetRoomWindow::snowfall(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return {};
    struct Flake
    {
        int x;
        int y;
        int phase;
    };
    std::vector<Flake> flakes;
    // The area is computed in 64 bits so that w * h can't overflow; there is one flake per 26
    // pixels.
    const qint64 n = qint64(w) * h;
    Lcg random{11};
    for (qint64 i = 0; n >= 26 && i < n / 26; ++i) {
        const uint32_t a = random.next();
        flakes.push_back({int((a >> 16) % uint32_t(w)), int((a >> 8) % uint32_t(h)), int((a >> 24) % 6)});
    }
    RoomAmbient ambient;
    ambient.x = x;
    ambient.y = y;
    ambient.width = w;
    ambient.height = h;
    ambient.fps = 5;
    // One frame per row of the window lets each flake fall through the full height and be back on
    // its starting row when the loop restarts. The cost follows: twice the height means four times
    // the pixels.
    for (int k = 0; k < h; ++k) {
        PixelCanvas frame(w, h);
        for (const Flake &flake : flakes) {
            const int row = (flake.y + k) % h;
            // A flake moves one column aside for six frames and then back; its phase keeps flakes
            // from swaying together. At w = 40 a flake in column 39 wraps to column 0.
            const int sway = ((k + flake.phase) / 6) % 2;
            const int column = (flake.x + sway + w) % w;
            if (column == w / 2 || row == h / 3)
                continue;
            frame.setPixel(column, row, kFlake);
        }
        roomdraw::addFrame(ambient.frames, frame);
    }
    return roomdraw::unlessEmpty(std::move(ambient));
}

void PetRoomWindow::paintCurtains(PixelCanvas &canvas, int x, int width, int rod, int bottom)
{
    const int n = width;
    canvas.fillRect(x - 9, rod, n + 18, 1, kRod);
    canvas.setPixel(x - 9, rod - 1, kRod);
    canvas.setPixel(x + n + 8, rod - 1, kRod);
    // Over the window's columns the cloth is sheer, 38 % of what is there and 62 % fabric: 100
    // under 200 gives about 162. Elsewhere, or over an unpainted pixel, it is opaque. Since it
    // reads the canvas, painting the curtains twice would thicken them.
    const auto put = [&](int column, int row, uint32_t color) {
        const uint32_t room = canvas.pixel(column, row);
        if (column >= x && column < x + n && room != 0) {
            const auto sheer = [&](int shift) {
                return uint32_t(0.38 * ((room >> shift) & 0xffu) + 0.62 * ((color >> shift) & 0xffu));
            };
            color = sheer(0) | sheer(8) << 8 | sheer(16) << 16 | 0xff000000u;
        }
        canvas.setPixel(column, row, color);
    };
    for (int r = rod + 1; r <= bottom; ++r) {
        // The last six rows form the hem, which reaches two columns over the glass instead of one.
        const bool hem = r > bottom - 6;
        const int length = hem ? 9 : 8;
        // The folds repeat every four columns and shift by one column every nine rows, counted in
        // canvas rows and not from the rod.
        const int q = (r / 9) % 2;
        for (int i = 0; i < length; ++i) {
            const int shade = (q + i) % 4;
            const uint32_t color = shade == 0 ? 0xffb2c4ceu : shade == 2 ? 0xffc6d6deu : 0xffe2eef4u;
            put(hem && i == 0 ? x - 8 : x - 7 + i, r, color);
            put(x + n + 6 - i, r, color);
        }
    }
}
