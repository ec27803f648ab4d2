/*
 * Lays out and paints the pets' room for a canvas size, and works out that canvas size for a view.
 * The layout is settled first as plain column and row numbers, and the painters then work from
 * back to front on one shared canvas, so later pieces cover earlier ones. Along the way the moving
 * parts collect in `ambient` and the light sources in `glows`. The dusk or night tint needs the
 * full list of glows, and the image and the bed fronts are taken after it.
 */
#include "ambient/PetRoom.h"

#include <algorithm>
#include <cmath>

namespace {

// Colours are packed with red in the low byte, then green, blue and alpha, as the sunlight code in
// `build` unpacks them. 0xffbcd6e6 is therefore red e6, green d6, blue bc.
constexpr uint32_t kWall = 0xffbcd6e6u;
constexpr uint32_t kWallDots = 0xffb0ccddu;
constexpr uint32_t kBeam = 0xff263856u;
constexpr uint32_t kBeamLight = 0xff32486au;
constexpr uint32_t kBeamMarks = 0xff202e48u;
constexpr uint32_t kBeamShadow = 0xffa0baccu;
constexpr uint32_t kSkirting = 0xff2a3e60u;
constexpr uint32_t kSkirtingTop = 0xffacc6d6u;
constexpr uint32_t kCandleLeft = 0xffd6ecf6u;
constexpr uint32_t kCandleRight = 0xffb8d2e2u;

// A piece drawn so that its top opaque row lands on `top`.
void drawFromTop(const DecorPiece &piece, PixelCanvas &canvas, int x, int top)
{
    // `draw` takes the row for the piece's bottom opaque row, so the piece's height less one is
    // added to `top`.
    DecorPiece::draw(piece, canvas, x, top + piece.bottom - piece.top);
}

void addAmbient(std::vector<RoomAmbient> &list, RoomAmbient ambient)
{
    if (!ambient.isEmpty())
        list.push_back(std::move(ambient));
}

// The front pixels of a bed, copied out of the finished room.
std::optional<RoomAmbient> bedFront(const PetRoom::Points &points, const PixelCanvas &room)
{
    if (points.empty())
        return std::nullopt;
    // A default QRect is null, and uniting it with the first pixel gives just that pixel, so the
    // bounds need no starting value.
    QRect bounds;
    for (const QPoint &p : points)
        bounds |= QRect(p, QSize(1, 1));
    PixelCanvas front(bounds.width(), bounds.height());
    // Pixels are shifted by the corner of the bounds into the small canvas; `x` and `y` below put
    // the overlay back at the same place in the room.
    for (const QPoint &p : points)
        front.setPixel(p.x() - bounds.x(), p.y() - bounds.y(), room.pixel(p.x(), p.y()));
    QImage image = PetRoom::frameImage(front);
    if (image.isNull())
        return std::nullopt;
    RoomAmbient ambient;
    ambient.frames.push_back(std::move(image));
    ambient.x = bounds.x();
    ambient.y = bounds.y();
    ambient.width = bounds.width();
    ambient.height = bounds.height();
    ambient.fps = 1;
    return ambient;
}

} // namespace

PetSpots PetRoom::spots() const
{
    return PetSpots{walk.lo, walk.hi, beds, bowls, chair};
}

std::optional<PetRoom::Canvas> PetRoom::canvasFor(double viewWidth, double viewHeight, double cornerRadius)
{
    // Written as a negated comparison so that NaN is refused too; infinity passes that test and is
    // caught by isfinite.
    if (!(viewWidth > 20) || !(viewHeight > 20) || !std::isfinite(viewWidth) || !std::isfinite(viewHeight))
        return std::nullopt;
    // About 58 rows fill the height, but a pixel size above 4 must also leave about 170 columns. A
    // 600 by 300 view gives 5 by height and 3 by width, so 4; a 900 by 300 view stays at 5.
    int p = std::max(1, int(std::floor(viewHeight / 58)));
    if (p > 4)
        p = std::max(4, std::min(int(std::floor(viewWidth / 170)), p));
    Canvas canvas;
    canvas.pixel = p;
    // Rounded up so that the canvas covers the view's last partial pixel; it can be slightly
    // larger than the view.
    canvas.width = int(std::ceil(viewWidth / p));
    canvas.height = int(std::ceil(viewHeight / p));
    // About a third of the corner radius, in room pixels: radius 20 at pixel size 4 gives 1.75,
    // cut to 1.
    canvas.corner = std::isfinite(cornerRadius) && cornerRadius > 0 ? int(cornerRadius / p * 0.35) : 0;
    return canvas;
}

PetRoom PetRoom::build(int width, int height, int corner, Daylight daylight, PetTheme theme)
{
    return build(width, height, corner, daylight, theme, DecorPieces::bundled());
}

PetRoom PetRoom::build(int W, int H, int I, Daylight daylight, PetTheme theme, const DecorPieces &decor)
{
    // Past this no image can be made of the canvas.
    if (W <= 0 || H <= 0 || qint64(W) * H > qint64(1) << 26)
        return {};
    const bool christmas = theme == PetTheme::christmas;
    // L is the first floor row, just below the wall, and F the row the pets stand on. The floor
    // thus has 15 rows at any height.
    const int L = H - 15;
    const int F = H - 7;
    const int N = W - 2 * I;
    const bool narrow = N < 92;
    const bool wide = N >= 150;
    const bool medium = !narrow && !wide;
    const int R0 = wide ? W - I - 13 : W - I;
    const int A = R0 - I;
    const bool broad = A >= 196;
    const int P = std::min(H - 19, 72);

    // The slots, left to right: corner piece, window, chimney breast, armchair, side table, beds.
    int e = 0;
    // Two thirds of P reaches 30 at P = 45, just where the fixed 30 stops applying, so the tree
    // widens without a jump until the cap of 44.
    if (christmas)
        e = narrow ? 18 : medium ? 28 : (2 * P <= 89 ? 30 : std::min(2 * P / 3, 44));
    else
        e = narrow ? 0 : medium ? 18 : 22;
    const int c = wide ? (broad ? 42 : 36) : 0;
    const int a = wide ? 31 : 0;
    const int s = broad ? 17 : 0;
    const int b = broad || !wide ? 31 : 19;
    const int K = int(e > 0) + int(c > 0) + int(a > 0) + int(s > 0) + int(b > 0);
    // What is left for the window after the other slots, the 14 columns beside the window and a
    // gap of 3 per slot in use. With A = 210 in the plain theme: 210 - 22 - 42 - 31 - 17 - 31 - 14
    // - 15 = 38.
    const auto free = [&] { return A - e - c - a - s - b - 14 - 3 * K; };
    int Q = free();
    const int target = broad ? 22 : 18;
    // A tight room narrows the corner piece before the window, down to a minimum. With A = 137 in
    // the plain theme, Q is 3, the corner piece shrinks from 22 to 14 and Q becomes 11.
    if (Q < target && e > 0) {
        e = std::max(christmas ? 20 : 14, e - (target - Q));
        Q = free();
    }
    // The window is at least 16 wide, even when less than that is free.
    const int v = std::min(std::max(Q, 16), wide ? 50 : 40);
    const int treeHeight = std::min(17 * e / 10, P);
    const int plantHeight = std::min(P - 4, 40);
    // Width the capped window cannot use is shared among the gaps. With Q = 60, v = 50 and K = 5,
    // each gap is 10 / 5 + 3 = 5.
    const int S = std::max(Q - v, 0) / std::max(K, 1) + 3;
    const int x0 = I + 1;
    const int x1 = e > 0 ? x0 + e + S : x0;
    const int wx = x1 + 6;
    const int x2 = x1 + v + 14 + S;
    const int x3 = x2 + c + S;
    const int x4 = x3 + 31 + S - 1;
    const int Rb = R0 - 32;

    PixelCanvas canvas(W, H);
    std::vector<Glow> glows;
    PetRoom room;

    // Wall, wallpaper, ceiling beam, floor and skirting.
    canvas.fillRect(0, 0, W, L, kWall);
    if (L >= 11)
        for (int r = 7; r < L - 3; r += 5)
            for (int column = (r / 5) % 2 == 1 ? 4 : 1; column < W; column += 6)
                canvas.setPixel(column, r, kWallDots);
    canvas.fillRect(0, 0, W, 4, kBeam);
    canvas.fillRect(0, 2, W, 1, kBeamLight);
    if (W > 7)
        for (int column = 7; column < W; column += 19)
            canvas.fillRect(column, 1, 5, 1, kBeamMarks);
    canvas.fillRect(0, 4, W, 1, kBeamShadow);
    paintFloor(canvas, L, W, H);
    canvas.fillRect(0, L - 2, W, 2, kSkirting);
    canvas.fillRect(0, L - 3, W, 1, kSkirtingTop);

    // The window, its snow, the sunlight it lets onto the floor, and the curtains.
    const QRect glass = paintWindow(canvas, wx, 5, L - 1, v, daylight, christmas);
    if (christmas)
        addAmbient(room.ambient, snowfall(glass.x(), glass.y(), glass.width(), glass.height()));
    if (daylight != Daylight::night) {
        const bool sunset = daylight == Daylight::sunset;
        for (int r = L; r <= L + 6 && r < H; ++r) {
            // The patch moves one column right every two rows, and its last two rows are a
            // checkerboard so that it fades out. Furniture painted later covers it.
            const int k = (r - L) / 2;
            for (int column = glass.x() + 2 + k; column <= glass.x() + glass.width() - 2 + k; ++column) {
                const uint32_t word = canvas.pixel(column, r);
                if (word == 0 || (r >= L + 5 && (column + r) % 2 != 0))
                    continue;
                // Each channel is capped at 255 so it cannot spill into the next one. By day, red
                // 104, green 64 and blue 40 become 126, 80 and 52.
                const uint32_t red = std::min(word & 0xffu, 233u) + 22;
                const uint32_t green = std::min(((word >> 8) & 0xffu) + (sunset ? 12 : 16), 255u);
                const uint32_t blue = std::min(((word >> 16) & 0xffu) + (sunset ? 4 : 12), 255u);
                canvas.setPixel(column, r, red | green << 8 | blue << 16 | 0xff000000u);
            }
        }
    }
    paintCurtains(canvas, wx, v, 4, L);

    // The fireplace corner: chimney breast, rug, hearth and fire, mantel dressing, armchair, table.
    if (wide) {
        paintChimney(canvas, x2, c, L);
        paintRug(canvas, x2 + c / 2 + (broad ? 14 : 8), L + 6, broad ? 33 : 27);
        // Without a hearth sprite the fire, mantel dressing and candles are left out too, as they
        // are placed from it; the chimney breast and armchair remain.
        if (!decor.hearthFrames.empty()) {
            const DecorPiece &hearth = decor.hearthFrames.front();
            const int hx = x2 + (c - 32) / 2;
            const auto origin = DecorPiece::draw(hearth, canvas, hx, L + 1);
            // T is the hearth's top opaque row, the mantel from which the dressing and candles are
            // measured.
            const int T = origin->second + hearth.top;
            const int fw = hearth.right - hearth.left + 1;
            if (!decor.fire.frames.empty()) {
                RoomAmbient fire;
                fire.frames = decor.fire.frames;
                fire.x = origin->first + decor.fire.rect.x();
                fire.y = origin->second + decor.fire.rect.y();
                fire.width = decor.fire.rect.width();
                fire.height = decor.fire.rect.height();
                fire.fps = 7;
                glows.push_back({fire.x + fire.width / 2, fire.y + fire.height / 2, 1.0});
                room.ambient.push_back(std::move(fire));
            }
            if (christmas && decor.hearthTop) {
                const DecorPiece &top = *decor.hearthTop;
                const int ph = top.bottom - top.top + 1;
                const int pw = top.right - top.left + 1;
                // Drawn only if its top stays at row 6 or lower, clear of the beam. With T = 30
                // and a height of 12 it is raised 8 rows and covers rows 11 to 22.
                if (T - ph - 2 >= 6)
                    DecorPiece::draw(top, canvas, hx + (fw - pw) / 2, T - (std::min((T - 6 - ph) / 2, 8) + 2));
            }
            if (christmas)
                paintGarland(canvas, hx, fw, T);
            const std::vector<std::pair<int, int>> candles{{hx + fw - 8, 6}, {hx + fw - 5, 4}, {hx + 3, 5}};
            for (const auto &[cx, tall] : candles) {
                canvas.fillRect(cx, T - tall, 1, tall, kCandleLeft);
                canvas.fillRect(cx + 1, T - tall, 1, tall, kCandleRight);
            }
            // The tips come from the same list as the candles just drawn, so flames and glows
            // follow any change to it.
            const Points tips = candleTips(candles, T);
            addAmbient(room.ambient, flames(tips));
            for (const QPoint &tip : tips)
                glows.push_back({tip.x(), tip.y() - 1, 0.38});
            if (christmas)
                for (size_t i = 0; i < decor.hanging.size(); ++i) {
                    const DecorPiece &piece = decor.hanging[i];
                    const int pw = piece.right - piece.left + 1;
                    // The first piece hangs at the left end of the mantel, any later one at the
                    // right end, aligned by its right edge.
                    drawFromTop(piece, canvas, i == 0 ? hx - 3 : hx + fw - pw + 2, T + 5);
                }
        }
        paintArmchair(canvas, x3, L + 4, christmas);
        if (broad) {
            SideTable table = paintSideTable(canvas, x4, L + 4);
            for (RoomAmbient &overlay : table.overlays)
                addAmbient(room.ambient, std::move(overlay));
            glows.push_back({table.tip.x(), table.tip.y(), 0.4});
        }
    }

    // The string of lights skips the chimney breast, and in the Christmas theme the tree.
    std::vector<Span> skips{wide ? Span{x2 - 1, x2 + c} : Span{99999, 99999}};
    if (christmas && e > 0)
        skips.push_back({I, I + e + 2});
    LightString lights = paintLightString(canvas, I - 4, R0 + 4, 4, christmas, skips);
    addAmbient(room.ambient, std::move(lights.overlay));
    for (const QPoint &bulb : lights.bulbs)
        glows.push_back({bulb.x(), bulb.y(), 0.16});

    if (e > 0) {
        const int middle = x0 + e / 2;
        if (christmas) {
            Tree tree = paintTree(canvas, x0, e, treeHeight, H - 13);
            addAmbient(room.ambient, std::move(tree.overlay));
            glows.push_back({middle, L - treeHeight / 2, 0.65});
            paintTreeSkirt(canvas, middle, L + 3, e / 2 + 4);
            paintGifts(canvas, middle, L, e / 2 + 3, narrow);
        } else {
            paintPlant(canvas, middle, L + 3, plantHeight);
        }
    }

    // What stands on the floor.
    if (wide)
        paintYarnBasket(canvas, x3 - 5, F - 1);
    // The map entries are the columns where the pets lie, not the beds' left edges. The cat's
    // entry must be set before Rc is derived from it.
    room.beds[PetKind::dog] = Rb + 15;
    const Points dogFront = paintDogBed(canvas, Rb, F);
    room.beds[PetKind::cat] = wide ? glass.x() + 2 * glass.width() / 3 : Rb - 8;
    const int Rc = room.beds[PetKind::cat] - 14;
    const Points catFront = paintCatBed(canvas, Rc, F);
    // Bowls go left of the cat's bed; when the room is not wide they are also held at least 10
    // columns inside the margin.
    const int Bc = wide ? Rc - 8 : std::max(I + 10, Rc - 9);
    paintBowl(canvas, Bc - 12, F, true);
    paintBowl(canvas, Bc, F, false);
    paintYarnBall(canvas, wide ? x2 + c / 2 - 4 : Bc - 22, H - 6);
    paintRopeToy(canvas, wide ? Rb - 9 : Rb + 8, H - 4);
    if (medium && !christmas) {
        const QPoint light = paintFloorLamp(canvas, Rc - 4, L + 1, std::min(L - 8, 30));
        glows.push_back({light.x(), light.y(), 1.0});
    }

    // Dusk and night, the lights spared.
    if (daylight == Daylight::sunset || daylight == Daylight::night) {
        const double light = daylight == Daylight::sunset ? 0.82 : 0.56;
        canvas.recolor([&](int x, int y, PixelCanvas::Rgb colour) {
            return tintPixel(x, y, glass, colour, light, glows, daylight);
        });
    }

    room.image = frameImage(canvas);
    if (room.image.isNull())
        return {};
    // Copied from the tinted canvas, so that the front matches the bed around it at any time of
    // day.
    if (auto front = bedFront(catFront, canvas))
        room.bedFronts[PetKind::cat] = std::move(*front);
    if (auto front = bedFront(dogFront, canvas))
        room.bedFronts[PetKind::dog] = std::move(*front);
    room.width = W;
    room.height = H;
    room.floor = F;
    // Walks end 14 columns inside the margins, and the middle column keeps the range from turning
    // round in a tiny room: W = 20 with no margin gives 10 to 10.
    room.walk = {std::min(W / 2, I + 14), std::max(W - I - 14, W / 2)};
    // Each pet stands 9 columns left of its own bowl: the cat's is painted at Bc, the dog's at Bc
    // - 12.
    room.bowls[PetKind::cat] = Bc - 9;
    room.bowls[PetKind::dog] = Bc - 21;
    room.bedLift[PetKind::cat] = 5;
    room.bedLift[PetKind::dog] = 4;
    // Left unset when the room is not wide, since no armchair is painted then.
    if (wide)
        room.chair = x3 + 15;
    room.seat = L - 4;
    return room;
}
