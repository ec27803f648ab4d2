/*
 * Paints the things on the room's floor, each at an anchor point given in canvas coordinates.
 * Apart from the plant and the lamp, a piece is built on a small sprite canvas from back to front,
 * outlined once its shape is complete, and then stamped at an offset from the anchor. Both beds
 * also return the canvas positions of their front pixels, picked from the outlined sprite. Variety
 * comes from fixed tables or a fixed seed, so the same arguments paint the same picture.
 */
#include "ambient/PetRoomPieces.h"

#include "ambient/PetRoomDraw.h"

using roomdraw::box;
using roomdraw::disc;

namespace {

constexpr uint32_t kWickerDark = 0xff3e70a0u;
constexpr uint32_t kWickerLight = 0xff5490c2u;

// Two-column steps that shift on every row.
void wicker(PixelCanvas &canvas, int a, int b, int row)
{
    // On row 6 columns 2 and 3 are dark and 4 and 5 light; on row 7 they swap. Columns and rows
    // must not be negative, as the remainder would then be -1 and the dark step would be lost.
    for (int c = a; c <= b; ++c)
        canvas.setPixel(c, row, (c / 2 + row) % 2 == 1 ? kWickerDark : kWickerLight);
}

// The painted pixels of a sprite that `front` picks, at their canvas positions.
template<typename Front>
PetRoomPieces::Points frontPixels(const PixelCanvas &sprite, int ox, int oy, Front front)
{
    PetRoomPieces::Points points;
    for (int row = 0; row < sprite.height(); ++row)
        for (int column = 0; column < sprite.width(); ++column)
            if (sprite.pixel(column, row) != 0 && front(column, row))
                points.emplace_back(ox + column, oy + row);
    return points;
}

} // namespace

// Layers go from the back rest through the cushion to the front rim and the two arms, which cover
// the rim's ends. Sprite column 1 lands on x and sprite row 13 on y, so the bed reaches a little
// below y.
PetRoomPieces::Points PetRoomPieces::paintDogBed(PixelCanvas &canvas, int x, int y)
{
    constexpr uint32_t kBed = 0xff725c50u;
    constexpr uint32_t kBedLight = 0xff90786au;
    PixelCanvas s(33, 16);
    box(s, 5, 27, 1, 1, kBed);
    box(s, 3, 29, 2, 8, kBed);
    box(s, 5, 27, 2, 2, kBedLight);
    box(s, 4, 28, 8, 10, 0xffc4d4deu);
    box(s, 5, 27, 8, 8, 0xffdae8f0u);
    box(s, 2, 30, 11, 14, kBed);
    box(s, 3, 29, 11, 11, 0xff5a463cu);
    for (const int left : {1, 27}) {
        box(s, left, left + 4, 5, 14, kBed);
        box(s, left + 1, left + 3, 4, 4, kBedLight);
        box(s, left + 1, left + 3, 5, 5, kBedLight);
    }
    s.outline(0xff3a2c26u);
    stamp(s, x - 1, y - 13, canvas);
    // Between the arms only the front rim counts, from row 11 down; at the sides the arms count
    // from row 3. The cushion in the middle is left out.
    return frontPixels(s, x - 1, y - 13,
                       [](int column, int row) { return column >= 7 && column <= 25 ? row >= 11 : row >= 3; });
}

PetRoomPieces::Points PetRoomPieces::paintCatBed(PixelCanvas &canvas, int x, int y)
{
    PixelCanvas s(30, 14);
    box(s, 5, 23, 1, 1, 0xffdceaf2u);
    box(s, 3, 25, 2, 2, 0xffdceaf2u);
    box(s, 2, 26, 3, 3, 0xffdceaf2u);
    box(s, 3, 25, 3, 3, 0xffbed0dcu);
    box(s, 1, 28, 4, 5, 0xff68a8d6u);
    s.plot({{4, 4}, {10, 4}, {16, 4}, {22, 4}, {7, 5}, {13, 5}, {19, 5}, {25, 5}}, kWickerLight);
    for (int row = 6; row <= 9; ++row)
        wicker(s, 1, 28, row);
    wicker(s, 2, 27, 10);
    wicker(s, 3, 26, 11);
    box(s, 3, 26, 11, 11, 0xff305882u);
    s.outline(0xff1c3452u);
    stamp(s, x - 1, y - 11, canvas);
    // The front starts at the rim on row 4, so the cushion above it is left out. Row 13 is the
    // sprite's last.
    return frontPixels(s, x - 1, y - 11, [](int, int row) { return row >= 4 && row <= 13; });
}

void PetRoomPieces::paintBowl(PixelCanvas &canvas, int x, int y, bool forDog)
{
    // The shadow goes straight onto the canvas and must come first, because the sprite's last row
    // also falls on y + 1 and has to lie over it.
    canvas.fillRect(x - 7, y + 1, 15, 1, 0xff6c8a78u);
    canvas.fillRect(x - 6, y + 2, 13, 1, 0xff587262u);
    PixelCanvas s(14, 9);
    box(s, 5, 8, 1, 1, 0xff3868a8u);
    box(s, 3, 10, 2, 2, 0xff3868a8u);
    box(s, 2, 11, 3, 3, 0xff3868a8u);
    s.plot({{4, 2}, {7, 1}, {9, 3}, {5, 3}, {8, 2}, {3, 3}}, 0xff264678u);
    s.plot({{6, 1}, {10, 2}, {6, 3}}, 0xff508cc8u);
    // The animal changes only these two colours; shape and food are the same.
    const uint32_t rim = forDog ? 0xffdca278u : 0xff8c96fau;
    const uint32_t body = forDog ? 0xffba784au : 0xff5c60ecu;
    box(s, 1, 12, 4, 4, rim);
    box(s, 1, 12, 5, 5, body);
    box(s, 2, 11, 6, 6, body);
    box(s, 3, 10, 7, 7, shade(body, 0.8));
    s.outline(0xff1e243cu);
    stamp(s, x - 7, y - 7, canvas);
}

void PetRoomPieces::paintYarnBall(PixelCanvas &canvas, int x, int y)
{
    PixelCanvas s(16, 9);
    disc(s, 4, 4, 10, 0xff6c54deu);
    // These offsets form four slanted strands, the ones where dx + dy is -3, -1, 1 or 3. A new
    // offset should keep to one of these sums.
    for (const auto &[dx, dy] : {std::pair{-3, 0}, {-2, -1}, {-1, -2}, {0, -3}, {-2, 1}, {-1, 0}, {0, -1}, {1, -2},
                                 {-1, 2}, {0, 1}, {1, 0}, {2, -1}, {1, 2}, {2, 1}, {3, 0}})
        s.setPixel(4 + dx, 4 + dy, 0xff4c30aau);
    s.plot({{3, 3}, {4, 2}, {5, 3}}, 0xffb0a0fau);
    s.plot({{7, 6}, {8, 7}, {9, 8}, {10, 8}, {11, 7}, {12, 7}, {13, 8}, {14, 8}, {15, 7}}, 0xff6c54deu);
    s.outline(0xff321e60u);
    stamp(s, x - 4, y - 4, canvas);
}

void PetRoomPieces::paintRopeToy(PixelCanvas &canvas, int x, int y)
{
    constexpr uint32_t kLight = 0xffd2e6f0u;
    constexpr uint32_t kDark = 0xff3c3cceu;
    PixelCanvas s(14, 6);
    // The two rows swap colours from column to column, which gives the rope its twist. The knots
    // are painted afterwards at both ends.
    for (int column = 3; column <= 10; ++column) {
        const bool odd = column % 2 == 1;
        s.setPixel(column, 2, odd ? kLight : kDark);
        s.setPixel(column, 3, odd ? kDark : kLight);
    }
    for (const int k : {1, 11}) {
        box(s, k, k + 1, 1, 4, kLight);
        s.setPixel(k, 2, kDark);
    }
    s.plot({{0, 4}, {13, 4}, {0, 1}}, kLight);
    s.outline(0xff24285au);
    stamp(s, x, y - 3, canvas);
}

void PetRoomPieces::paintYarnBasket(PixelCanvas &canvas, int x, int y)
{
    PixelCanvas s(16, 14);
    // The needles come first so that the balls, and then the basket, hide their lower parts.
    s.plot({{5, 0}, {4, 1}, {4, 2}, {4, 3}, {3, 4}, {3, 5}, {3, 6}, {13, 0}, {12, 1}, {12, 2}, {11, 3}, {11, 4},
            {10, 5}, {10, 6}},
           0xffb8b0b0u);
    s.plot({{5, 0}, {13, 0}}, 0xff5a5ae2u);
    disc(s, 4, 7, 5, 0xffd6e8f0u);
    disc(s, 8, 6, 5, 0xff527834u);
    disc(s, 11, 7, 5, 0xff4038ccu);
    s.plot({{3, 7}, {8, 5}, {11, 6}}, 0xffffffffu);
    box(s, 1, 14, 8, 8, 0xff68a8d6u);
    for (int row = 9; row <= 11; ++row)
        wicker(s, 1, 14, row);
    wicker(s, 2, 13, 12);
    s.outline(0xff1c3452u);
    stamp(s, x - 1, y - 13, canvas);
}

void PetRoomPieces::paintPlant(PixelCanvas &canvas, int x, int y, int h)
{
    // The stem ends at y - 3, behind the pot painted last. At h = 8 or less its length would not
    // be positive.
    if (h > 8)
        canvas.fillRect(x, y - h + 6, 1, h - 8, 0xff2c4660u);
    if (h > 3) {
        Lcg random{9};
        // One leaf for each four rows of height, three rows apart, left and right in turn: h = 20
        // gives five, at rows y - 17 to y - 5. The pot covers whatever hangs in front of it.
        for (int i = 0; i < h / 4; ++i) {
            // The radius, 2 or 3, comes from a high bit, since the lowest bit of this generator
            // merely alternates.
            const int r = 2 + int((random.next() >> 16) & 1);
            const int side = i % 2 == 0 ? -1 : 1;
            const int row = y - h + 3 + 3 * i;
            const int mx = x + side * (r + 2);
            for (int dy = -r - 1; dy <= r + 1; ++dy)
                for (int dx = -r - 1; dx <= r + 1; ++dx)
                    if (dx * dx + dy * dy <= r * r + 1)
                        canvas.setPixel(mx + dx, row + dy, 0xff528c42u);
            canvas.setPixel(mx, row, 0xff406a2au);
            canvas.setPixel(x + side * (r + 1), row - 1, 0xff68b06eu);
        }
    }
    canvas.fillRect(x - 5, y - 6, 11, 2, 0xffd2e0e8u);
    canvas.fillRect(x - 4, y - 4, 9, 5, 0xffbcccd6u);
    canvas.fillRect(x - 4, y - 4, 1, 5, 0xffa4b4beu);
}

void PetRoomPieces::paintGift(PixelCanvas &canvas, int x, int y, int w, int h, uint32_t boxColor, uint32_t ribbon)
{
    if (w <= 0 || h <= 0)
        return;
    // There is a margin of one column at each side and one row below, with three rows above for
    // the bow. After stamping, the box covers columns x to x + w - 1 and rows y - h to y - 1.
    PixelCanvas s(w + 2, h + 4);
    const int m = w / 2;
    box(s, 1, w, 3, h + 2, boxColor);
    box(s, 1, w, 3, 3, mix(boxColor, 0xffffffffu, 0.7));
    // This shades what is already there, so it must follow the box and its lid. The ribbon comes
    // later and keeps its full colour across the edge.
    for (int row = 3; row <= h + 2; ++row)
        s.setPixel(w, row, shade(s.pixel(w, row), 0.82));
    box(s, m + 1, m + 1, 3, h + 2, ribbon);
    box(s, 1, w, h / 3 + 3, h / 3 + 3, ribbon);
    s.plot({{m - 1, 2}, {m, 1}, {m, 2}, {m + 2, 2}, {m + 2, 1}, {m + 3, 2}, {m + 1, 2}}, ribbon);
    s.outline(0xff1e2036u);
    stamp(s, x - 1, y - h - 3, canvas);
}

void PetRoomPieces::paintGifts(PixelCanvas &canvas, int x, int y, int c, bool small)
{
    struct Gift
    {
        int dx;
        int dy;
        int w;
        int h;
        uint32_t box;
        uint32_t ribbon;
    };
    // Later gifts are painted over earlier ones. The small set picks entries 2 and 3 by index, so
    // reordering the table changes it.
    const Gift gifts[] = {
        {1 - c, 2, 9, 7, 0xff4c702c, 0xff342cc6},  {c - 11, 2, 11, 9, 0xffdcecf4, 0xff342cc6},
        {7 - c, 4, 13, 9, 0xff342cc6, 0xff40b4e8}, {c - 5, 5, 6, 5, 0xff40b4e8, 0xfffafafa},
        {2, 5, 8, 6, 0xff784634, 0xffdcecf4},
    };
    for (size_t i = 0; i < std::size(gifts); ++i) {
        if (small && i != 2 && i != 3)
            continue;
        const Gift &g = gifts[i];
        paintGift(canvas, x + g.dx, y + g.dy, g.w, g.h, g.box, g.ribbon);
    }
    // Painted last, this one stands on gift 2: that gift's top row is y - 5, and this one's bottom
    // row is y - 6, within its columns.
    if (!small)
        paintGift(canvas, x - c + 10, y - 5, 6, 5, 0xffa096ec, 0xff2c2496);
}

QPoint PetRoomPieces::paintFloorLamp(PixelCanvas &canvas, int x, int y, int h)
{
    constexpr uint32_t kPole = 0xff28303cu;
    if (h > 6)
        canvas.fillRect(x, y - h + 6, 1, h - 6, kPole);
    canvas.fillRect(x - 2, y - 1, 5, 2, kPole);
    // The shade widens by two columns on every second row: 5, 5, 7, 7, 9, 9.
    for (int j = 0; j <= 5; ++j)
        canvas.fillRect(x - 2 - j / 2, y - h + j, 5 + 2 * (j / 2), 1, 0xffc8e8f6u);
    canvas.fillRect(x - 4, y - h + 5, 9, 1, 0xffa0c8deu);
    // The light sits three rows below the shade's lowest row.
    return QPoint(x, y - h + 8);
}
