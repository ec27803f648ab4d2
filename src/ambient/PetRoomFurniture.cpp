/*
 * Paints the floor, the chimney breast and the larger furniture onto the room's canvas. The flat
 * surfaces go straight onto it, while the armchair and side table are built on small canvases of
 * their own, outlined and then stamped, so that the outline follows the finished shape. No state
 * is kept between calls, and the floor's random pattern has a fixed seed, so equal arguments paint
 * equal pixels. The side table also hands back its moving parts and the candle's tip for the
 * caller to use as a light.
 */
#include "ambient/PetRoomFurniture.h"

#include "ambient/PetRoomDraw.h"

#include <cmath>

namespace {

constexpr uint32_t kWood = 0xff284068u;
constexpr uint32_t kDarkWood = 0xff24395eu;
constexpr uint32_t kSeam = 0xff1c2c4au;
constexpr uint32_t kGrain = 0xff304a76u;
constexpr uint32_t kSkirtLine = 0xff1a2842u;

constexpr uint32_t kDarkRed = 0xff2c1e7au;
constexpr uint32_t kRed = 0xff40349au;
constexpr uint32_t kLightRed = 0xff524ab2u;
constexpr uint32_t kDeepRed = 0xff22145cu;

} // namespace

using roomdraw::box;

// Lays rows of planks, three rows of wood and a seam, with joints at random columns. The caller's
// 15 rows end inside the fourth plank row, whose seam falls just past the canvas.
void PetRoomFurniture::paintFloor(PixelCanvas &canvas, int top, int width, int bottom)
{
    if (width <= 0 || bottom <= top)
        return;
    canvas.fillRect(0, top, width, bottom - top, kWood);
    Lcg random{5};
    for (int j = top, g = 0; j < bottom; j += 4, ++g) {
        canvas.fillRect(0, j + 3, width, 1, kSeam);
        // Odd rows begin at column 13, so their joints do not line up with those above at the left
        // edge.
        for (int c = g % 2 == 0 ? 0 : 13; c < width;) {
            canvas.fillRect(c, j, 1, 3, kSeam);
            // One draw sets the plank's length, shade and grain. The length is 18 to 31: an upper
            // half of 30 gives 30 % 14 + 18 = 20.
            const uint32_t a = random.next();
            const int length = int((a >> 16) % 14) + 18;
            // Starts one column in, so that the joint stays visible.
            if (!(a & 0x100000u))
                canvas.fillRect(c + 1, j, length - 1, 3, kDarkWood);
            canvas.fillRect(c + 3, j + 1, 1 + int((a >> 24) & 7), 1, kGrain);
            c += length;
        }
    }
    // Painted last, since the planks have already filled this row.
    canvas.fillRect(0, top, width, 1, kSkirtLine);
}

// `bottom` is the first floor row: the breast ends just above it, and the stone slab lies on the
// floor, two columns wider at each side. The wall must be painted first, because the shadow on the
// right darkens what is already there.
void PetRoomFurniture::paintChimney(PixelCanvas &canvas, int x, int width, int bottom)
{
    const int right = x + width;
    canvas.fillRect(x, 0, width, bottom, 0xff688474u);
    if (bottom - 3 > 3)
        for (int r = 3; r < bottom - 3; r += 4)
            for (int column = x + ((r & 4) ? 5 : 2); column < right - 2; column += 6)
                canvas.setPixel(column, r, 0xff607c6cu);
    canvas.fillRect(x, 0, 1, bottom, 0xff769484u);
    canvas.fillRect(right - 2, 0, 2, bottom, 0xff587062u);
    for (int row = 0; row < bottom; ++row) {
        canvas.setPixel(right, row, shade(canvas.pixel(right, row), 0.84));
        // The second shadow column darkens alternate rows, which softens the shadow's edge.
        if (row % 2 == 0)
            canvas.setPixel(right + 1, row, shade(canvas.pixel(right + 1, row), 0.9));
    }
    canvas.fillRect(x, bottom - 2, width, 2, 0xff4c6256u);
    canvas.fillRect(x, bottom - 3, width, 1, 0xff769484u);
    canvas.fillRect(x - 2, bottom, width + 4, 3, 0xff868e96u);
    canvas.fillRect(x - 2, bottom, width + 4, 1, 0xff9ea8b0u);
    canvas.fillRect(x - 1, bottom + 3, width + 2, 1, 0xff1c2a46u);
}

void PetRoomFurniture::paintRug(PixelCanvas &canvas, int cx, int cy, int r)
{
    for (int i = -4; i <= 4; ++i) {
        // Half the width of an elliptical row. Dividing by 17 instead of 16 keeps the outer rows
        // from shrinking to nothing: with r = 33 the middle row reaches 33 columns and the rows at
        // 4 reach 8.
        const int d = int(std::sqrt(1 - i * i / 17.0) * r);
        for (int j = -d; j <= d; ++j) {
            // Every third column is left out of the two outermost at each end, which makes a
            // fringe.
            if (std::abs(j) >= d - 1 && j % 3 == 0)
                continue;
            uint32_t color = i >= 2 || (5 * j + 11 * i) % 9 == 0 ? 0xffcedae0u : 0xffeaf2f6u;
            if ((i == 3 && std::abs(j) > d - 3) || i == 4)
                color = 0xffb4c0c8u;
            canvas.setPixel(cx + j, cy + i, color);
        }
    }
    for (int k = 3 - r; k < r - 2; k += 3)
        canvas.setPixel(cx + k, k % 2 == 0 ? cy - 4 : cy - 5, 0xffeaf2f6u);
}

// Builds the chair back to front on a 36 by 30 canvas: back, seat, arms, pillow, blanket. The last
// row of the feet, 27, lands on `y`, and sprite column 1 on `x`.
void PetRoomFurniture::paintArmchair(PixelCanvas &canvas, int x, int y, bool christmas)
{
    PixelCanvas s(36, 30);
    // The back with its curved top.
    box(s, 5, 26, 3, 18, kDarkRed);
    box(s, 7, 24, 2, 2, kDarkRed);
    box(s, 7, 24, 3, 3, kRed);
    box(s, 9, 22, 4, 4, kLightRed);
    for (const auto &[bx, by] : {std::pair{10, 8}, {16, 8}, {22, 8}, {13, 13}, {19, 13}}) {
        s.setPixel(bx, by, kDeepRed);
        s.setPixel(bx, by - 1, kRed);
    }
    // Seat cushion and front.
    box(s, 6, 25, 18, 20, kRed);
    box(s, 7, 24, 18, 18, kLightRed);
    box(s, 6, 25, 20, 20, kDarkRed);
    box(s, 5, 26, 21, 25, kDarkRed);
    box(s, 6, 25, 21, 21, kDeepRed);
    box(s, 5, 26, 25, 25, kDeepRed);
    for (const int a : {1, 25}) {
        box(s, a, a + 5, 13, 25, kDarkRed);
        box(s, a + 1, a + 4, 12, 12, kDarkRed);
        box(s, a + 1, a + 4, 13, 13, kRed);
        s.setPixel(a + 2, 12, kLightRed);
        box(s, a, a + 5, 25, 25, kDeepRed);
        // The crease goes on the arm's column next to the seat: the last one of the left arm, the
        // first one of the right.
        const int inner = a == 1 ? 6 : 25;
        box(s, inner, inner, 15, 20, kDeepRed);
    }
    box(s, 3, 4, 26, 27, 0xff1a2842u);
    box(s, 26, 27, 26, 27, 0xff1a2842u);
    // The throw pillow, its corners softened.
    box(s, 5, 15, 9, 18, 0xff161034u);
    box(s, 6, 14, 10, 17, 0xffdeeef6u);
    box(s, 6, 14, 16, 16, 0xffbad0deu);
    box(s, 14, 14, 10, 17, 0xffbad0deu);
    // Painting the corners in the chair's red rounds the pillow's dark frame, so this must come
    // after the frame.
    for (const auto &[cx, cy] : {std::pair{5, 9}, {15, 9}, {5, 18}, {15, 18}})
        s.setPixel(cx, cy, kDarkRed);
    if (christmas) {
        box(s, 6, 14, 10, 10, 0xff487428u);
        box(s, 6, 14, 17, 17, 0xff487428u);
        box(s, 10, 10, 11, 15, 0xff3024c8u);
        s.plot({{8, 13}, {9, 13}, {11, 13}, {12, 13}, {8, 11}, {12, 11}, {8, 15}, {12, 15}}, 0xff3024c8u);
    } else {
        s.plot({{8, 12}, {12, 12}, {8, 15}, {12, 15}, {10, 13}}, 0xff5a78b0u);
    }
    // The knitted blanket over the right arm.
    box(s, 24, 31, 11, 13, 0xffc4deecu);
    box(s, 28, 32, 14, 26, 0xffc4deecu);
    s.plot({{29, 11}, {31, 12}, {26, 11}, {29, 13}, {31, 14}, {26, 13}}, 0xffa4c2d4u);
    // Stitches alternate between columns 29 and 31 down to row 26, the blanket's last full row;
    // the fringe hangs in the row below.
    for (int k = 0; k <= 5; ++k) {
        s.setPixel(29, 15 + 2 * k, 0xffa4c2d4u);
        s.setPixel(31, 16 + 2 * k, 0xffa4c2d4u);
    }
    s.plot({{28, 27}, {30, 27}, {32, 27}}, 0xffc4deecu);
    // The outline comes after the last detail so that it takes in the pillow and the blanket as
    // well.
    s.outline(0xff160e38u);
    stamp(s, x - 1, y - 27, canvas);
}

// Sprite row 22, the foot, lands on `y`. The flame and steam are returned as overlays in room
// coordinates, not painted here.
PetRoomFurniture::SideTable PetRoomFurniture::paintSideTable(PixelCanvas &canvas, int x, int y)
{
    PixelCanvas s(19, 24);
    box(s, 2, 15, 10, 10, 0xff406496u);
    box(s, 1, 16, 11, 11, 0xff2e4a76u);
    box(s, 2, 15, 12, 12, 0xff203456u);
    box(s, 8, 9, 13, 20, 0xff2e4a76u);
    box(s, 8, 8, 13, 20, 0xff406496u);
    box(s, 5, 12, 21, 21, 0xff2e4a76u);
    box(s, 4, 13, 22, 22, 0xff203456u);
    // A plate of cookies.
    box(s, 1, 6, 9, 9, 0xffecf2f4u);
    box(s, 3, 5, 7, 7, 0xff5496ceu);
    box(s, 2, 5, 8, 8, 0xff5496ceu);
    s.plot({{3, 8}, {4, 7}}, 0xff22365cu);
    // A mug of cocoa.
    box(s, 8, 11, 5, 9, 0xff342cc4u);
    box(s, 8, 8, 6, 9, 0xff5a5ae2u);
    box(s, 8, 11, 5, 5, 0xff263c6cu);
    s.plot({{9, 4}, {10, 5}}, 0xfff6fafcu);
    s.plot({{12, 6}, {13, 7}, {12, 8}}, 0xff342cc4u);
    // The candle.
    box(s, 14, 14, 6, 9, 0xffd6ecf6u);
    box(s, 15, 15, 6, 9, 0xffb6d0e0u);
    s.outline(0xff162036u);
    stamp(s, x - 1, y - 22, canvas);

    SideTable table;
    // Sprite column 14, row 6, the top of the candle, after the stamp's shift by x - 1 and y - 22.
    // It must move along with the candle or the stamp.
    table.tip = QPoint(x + 13, y - 16);
    RoomAmbient flame = flames({table.tip});
    if (!flame.isEmpty())
        table.overlays.push_back(std::move(flame));
    RoomAmbient steam;
    steam.x = x + 7;
    steam.y = y - 25;
    steam.width = 5;
    steam.height = 7;
    steam.fps = 3;
    // The pixels rise one row per frame. In the last two frames the third one comes in again low
    // at column 1, so the loop closes without a gap.
    for (int k = 0; k < 4; ++k) {
        PixelCanvas frame(5, 7);
        frame.setPixel(3, 6 - k, 0xfff4f8fau);
        frame.setPixel(2, 4 - k, 0xfff4f8fau);
        if (k < 2)
            frame.setPixel(2, 2 - k, 0xfff4f8fau);
        else
            frame.setPixel(1, 8 - k, 0xfff4f8fau);
        roomdraw::addFrame(steam.frames, frame);
    }
    if (!steam.isEmpty())
        table.overlays.push_back(std::move(steam));
    return table;
}
