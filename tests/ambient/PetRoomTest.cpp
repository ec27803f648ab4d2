/*
 * Builds whole rooms and checks their layout, moving overlays, light and bed fronts, and which
 * canvas a view gets. A small drawn sheet stands for the decoration artwork, so each test decides
 * whether hearth frames, a moving flame or Christmas pieces exist. The light tests repaint the
 * floor or window alone, or take the morning room, run the expected pixel through PetRoom's own
 * tintPixel and compare it with the finished image. They therefore depend on passing the same
 * positions that build uses.
 */
#include "ambient/PetRoom.h"

#include <gtest/gtest.h>

namespace {

using enum PetKind;

// A sheet with four hearth frames whose flame moves, and the three Christmas pieces.
QImage decorSheet(bool withPieces, bool fireMoves = true)
{
    // Four frames of 32 columns take up columns 0 to 127, and three slots of 16 columns follow at
    // 128, 144 and 160, which gives the width of 176.
    QImage sheet(176, 96, QImage::Format_RGBA8888);
    // A new QImage has undefined contents, so without this fill the unpainted areas could hold
    // stray pixels that look like pieces.
    sheet.fill(Qt::transparent);
    for (int i = 0; i < 4; ++i) {
        for (int y = 70; y < 96; ++y)
            for (int x = 0; x < 32; ++x)
                sheet.setPixelColor(32 * i + x, y, QColor(200, 190, 170));
        // The flame is a single pixel. When it moves it sits at column 12 of frame 0 and column 15
        // of frame 3; otherwise it stays at column 12 and all four frames are identical.
        sheet.setPixelColor(32 * i + 12 + (fireMoves ? i : 0), 85, QColor(255, 160, 0));
    }
    // Each piece is a block 6 wide and 8 high inside its slot. Without pieces the slots stay fully
    // transparent.
    if (withPieces)
        for (const int x : {128, 144, 160})
            for (int y = 60; y < 68; ++y)
                for (int k = 4; k < 10; ++k)
                    sheet.setPixelColor(x + k, y, QColor(30, 120, 40));
    return sheet;
}

// Overlays carry no name here, so the tests recognise them by frame rate. Exact comparison of
// doubles works because the rates are expected as the very same constants. Rate 6 belongs to two
// overlays and has to be counted instead.
bool hasOverlayAt(const PetRoom &room, double fps)
{
    return std::any_of(room.ambient.begin(), room.ambient.end(), [fps](const RoomAmbient &a) { return a.fps == fps; });
}

TEST(PetRoomTest, TheLayoutFollowsTheSizeAndTheme)
{
    struct Case
    {
        int width;
        int height;
        int corner;
        PetTheme theme;
        int dogBed;
        int catBed;
        int catBowl;
        int dogBowl;
        // Empty when the room is too narrow for a chair.
        std::optional<int> chair;
        PetRoom::Span walk;
    };
    using enum PetTheme;
    // The walks fit a margin of 14 plus the corner on both sides: 260 wide with corner 4 gives 18
    // to 242. In the last row the margin is 24 in a room of 20, so both ends are held at the
    // middle, 10. The cat's bowl stops at corner + 1, which gives 3 and 11 in the last two rows.
    // Christmas moves the cat bed and both bowls 8 columns right, and the chair 4.
    const Case cases[] = {
        // Wide and broad: the cat bed stands under the window.
        {260, 67, 4, plain, 226, 72, 41, 29, 166, {18, 242}},
        {260, 67, 4, christmas, 226, 80, 49, 37, 170, {18, 242}},
        // Wide but not broad.
        {180, 60, 2, plain, 148, 53, 22, 10, 128, {16, 164}},
        // Medium and narrow rooms have no chair; the cat bed stands beside the dog's.
        {130, 60, 4, plain, 109, 86, 54, 42, std::nullopt, {18, 112}},
        {90, 50, 2, plain, 71, 48, 16, 4, std::nullopt, {16, 74}},
        // The bowls never go further left than the side margin allows.
        {40, 40, 2, plain, 21, -2, 3, -9, std::nullopt, {16, 24}},
        // The walk never starts right of the middle or ends left of it.
        {20, 40, 10, plain, -7, -30, 11, -1, std::nullopt, {10, 10}},
    };
    const DecorPieces decor = DecorPieces::fromSheet(decorSheet(true));
    for (const Case &c : cases) {
        const PetRoom room = PetRoom::build(c.width, c.height, c.corner, PetDaylight::day, c.theme, decor);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " corner " << c.corner);
        // An empty room has no beds, so the lookups below must not run on one.
        ASSERT_FALSE(room.isEmpty());
        EXPECT_EQ(room.image.size(), QSize(c.width, c.height));
        EXPECT_EQ(room.width, c.width);
        // The floor line on which the pets stand lies 7 rows above the image's end, and the seat
        // 12 rows above that.
        EXPECT_EQ(room.floor, c.height - 7);
        EXPECT_EQ(room.seat, c.height - 19);
        // Positions may lie outside the image, such as -7 and -30 in the narrowest room; they are
        // still reported unclipped.
        EXPECT_EQ(room.beds.at(dog), c.dogBed);
        EXPECT_EQ(room.beds.at(cat), c.catBed);
        EXPECT_EQ(room.bowls.at(cat), c.catBowl);
        EXPECT_EQ(room.bowls.at(dog), c.dogBowl);
        // Only the cat's bowl is held at the margin. The dog's follows at a fixed distance and can
        // go negative, as in 3 - 12 = -9.
        EXPECT_EQ(room.bowls.at(dog), room.bowls.at(cat) - 12);
        EXPECT_EQ(room.chair, c.chair);
        EXPECT_EQ(room.walk, c.walk);
        EXPECT_EQ(room.bedLift.at(cat), 5);
        EXPECT_EQ(room.bedLift.at(dog), 4);
        // The pets' side gets its positions through spots(), so these must be the room's own
        // values.
        const PetSpots spots = room.spots();
        EXPECT_EQ(spots.lo, c.walk.lo);
        EXPECT_EQ(spots.hi, c.walk.hi);
        EXPECT_EQ(spots.chair, c.chair);
        EXPECT_EQ(spots.beds, room.beds);
    }
}

TEST(PetRoomTest, WhatEachSizeOfRoomHolds)
{
    const DecorPieces decor = DecorPieces::fromSheet(decorSheet(true));
    struct Case
    {
        int width;
        PetTheme theme;
        // fire 7, flames and side-table flame 6, steam 3, lights 1.5, snow 5, tree 2.5 frames a second
        std::vector<double> overlays;
    };
    using enum PetTheme;
    // The vectors are compared in order, so the table also fixes the sequence of the overlays.
    // Christmas puts the snow first and the tree's lights last. A wide room that isn't broad has a
    // single 6, from the hearth, since the second one belongs to the side table.
    const Case cases[] = {
        {260, plain, {7, 6, 6, 3, 1.5}},
        {260, christmas, {5, 7, 6, 6, 3, 1.5, 2.5}},
        // Wide, not broad: no side table.
        {180, plain, {7, 6, 1.5}},
        // Medium: no fireplace, no table.
        {130, plain, {1.5}},
        {130, christmas, {5, 1.5, 2.5}},
    };
    for (const Case &c : cases) {
        // Height, corner and daylight stay fixed, so differences between the cases come from width
        // and theme alone.
        const PetRoom room = PetRoom::build(c.width, 62, 3, PetDaylight::day, c.theme, decor);
        std::vector<double> fps;
        for (const RoomAmbient &ambient : room.ambient) {
            fps.push_back(ambient.fps);
            EXPECT_FALSE(ambient.frames.empty());
            // An overlay's stated size has to match its frames, or it would be drawn stretched or
            // cut.
            EXPECT_EQ(ambient.frames.front().size(), QSize(ambient.width, ambient.height));
        }
        EXPECT_EQ(fps, c.overlays) << c.width << (c.theme == christmas ? " christmas" : " plain");
        EXPECT_EQ(room.bedFronts.size(), 2u);
    }
}

TEST(PetRoomTest, TheFireplaceNeedsItsFrames)
{
    const PetRoom withFire = PetRoom::build(260, 67, 4, PetDaylight::day, PetTheme::plain,
                                            DecorPieces::fromSheet(decorSheet(false)));
    const PetRoom without = PetRoom::build(260, 67, 4, PetDaylight::day, PetTheme::plain, DecorPieces{});
    // The second false keeps the flame in one place, so the sheet has frames but no change between
    // them.
    const PetRoom still = PetRoom::build(260, 67, 4, PetDaylight::day, PetTheme::plain,
                                         DecorPieces::fromSheet(decorSheet(false, false)));
    EXPECT_TRUE(hasOverlayAt(withFire, 7));
    // Without frames there is no hearth, no candles and no fire; the side table's candle stays.
    EXPECT_FALSE(hasOverlayAt(without, 7));
    EXPECT_EQ(std::count_if(without.ambient.begin(), without.ambient.end(),
                            [](const RoomAmbient &a) { return a.fps == 6; }),
              1);
    // The hearth is part of the still image, not only of the overlays.
    EXPECT_NE(withFire.image, without.image);
    // Frames that never differ: the hearth and candles, but no fire.
    EXPECT_FALSE(hasOverlayAt(still, 7));
    EXPECT_EQ(std::count_if(still.ambient.begin(), still.ambient.end(), [](const RoomAmbient &a) { return a.fps == 6; }),
              2);
}

TEST(PetRoomTest, OnlyChristmasHangsThePieces)
{
    const DecorPieces bare = DecorPieces::fromSheet(decorSheet(false));
    const DecorPieces dressed = DecorPieces::fromSheet(decorSheet(true));
    // Makes sure the pieces were really found in the sheet. Otherwise the equal plain images below
    // would prove nothing.
    ASSERT_EQ(dressed.hanging.size(), 2u);
    ASSERT_TRUE(dressed.hearthTop);
    EXPECT_EQ(PetRoom::build(260, 67, 4, PetDaylight::day, PetTheme::plain, bare).image,
              PetRoom::build(260, 67, 4, PetDaylight::day, PetTheme::plain, dressed).image);
    EXPECT_NE(PetRoom::build(260, 67, 4, PetDaylight::day, PetTheme::christmas, bare).image,
              PetRoom::build(260, 67, 4, PetDaylight::day, PetTheme::christmas, dressed).image);
}

TEST(PetRoomTest, SunlightFallsOnTheFloorButNotAtNight)
{
    // A medium room: the cat bed stands to the right, so the floor under the window is bare.
    const int width = 130, height = 60;
    const int top = height - 15;
    // A separate floor without any furniture or light gives the bare wood colour at each sampled
    // point.
    PixelCanvas floor(width, height);
    PetRoom::paintFloor(floor, top, width, height);
    PixelCanvas window(width, height);
    // These arguments must match the window that build places in a room of this size, because the
    // sampled columns and the tint are both taken from the returned glass.
    const QRect glass = PetRoom::paintWindow(window, 38, 5, top - 1, 40, PetDaylight::day, false);
    const auto roomPixel = [](const PetRoom &room, int x, int y) {
        return PixelCanvas::fromImage(room.image)->pixel(x, y);
    };
    const PetRoom day = PetRoom::build(width, height, 4, PetDaylight::day, PetTheme::plain, DecorPieces{});
    const PetRoom sunset = PetRoom::build(width, height, 4, PetDaylight::sunset, PetTheme::plain, DecorPieces{});
    const int x = glass.x() + 4;
    const uint32_t wood = floor.pixel(x, top + 2);
    // Adds the sunlight to each channel and stops at 255, so nothing carries into the next
    // channel. Red is capped before the addition: 240 becomes 233 + 22 = 255.
    const auto lit = [](uint32_t word, int green, int blue) {
        return (std::min(word & 0xffu, 233u) + 22) | std::min(((word >> 8) & 0xffu) + green, 255u) << 8
            | std::min(((word >> 16) & 0xffu) + blue, 255u) << 16 | 0xff000000u;
    };
    EXPECT_EQ(roomPixel(day, x, top + 2), lit(wood, 16, 12));
    // The patch slants right one column every two rows; its last rows are dithered.
    EXPECT_EQ(roomPixel(day, glass.x() + 1, top + 2), floor.pixel(glass.x() + 1, top + 2));
    EXPECT_EQ(roomPixel(day, glass.x() + 3, top + 2), lit(floor.pixel(glass.x() + 3, top + 2), 16, 12));
    // Picks whichever of two neighbours has an odd sum of column and row, the half that the dither
    // leaves unlit. With x = 42 and row 50 the sum 92 is even, so column 43 is taken.
    const int odd = (x + top + 5) % 2 == 0 ? x + 1 : x;
    EXPECT_EQ(roomPixel(day, odd, top + 5), floor.pixel(odd, top + 5));
    // At sunset the light is warmer and then tinted like every other pixel; at night there is none.
    const auto tinted = [&](uint32_t word, double light, PetDaylight daylight) {
        // The recolouring runs on a canvas of one pixel, so its own coordinates are ignored and
        // the room's are passed to tintPixel.
        PixelCanvas one(1, 1, word);
        one.recolor([&](int, int, PixelCanvas::Rgb c) {
            return PetRoom::tintPixel(x, top + 2, glass, c, light, {}, daylight);
        });
        return one.pixel(0, 0);
    };
    // The order matters: sunlight is added first and the sum is then dimmed, so tinting the wood
    // before lighting it would give another colour.
    EXPECT_EQ(roomPixel(sunset, x, top + 2), tinted(lit(wood, 12, 4), 0.82, PetDaylight::sunset));
    const PetRoom night = PetRoom::build(width, height, 4, PetDaylight::night, PetTheme::plain, DecorPieces{});
    EXPECT_EQ(roomPixel(night, x, top + 2), tinted(wood, 0.56, PetDaylight::night));
}

TEST(PetRoomTest, AtNightTheGlassKeepsItsColoursAndTheLampLightsItsCorner)
{
    // The morning room supplies the colours before tinting, from which the night pixels are worked
    // out.
    const PetRoom morning = PetRoom::build(130, 60, 4, PetDaylight::morning, PetTheme::plain, DecorPieces{});
    const PetRoom night = PetRoom::build(130, 60, 4, PetDaylight::night, PetTheme::plain, DecorPieces{});
    const auto bright = PixelCanvas::fromImage(morning.image);
    const auto dark = PixelCanvas::fromImage(night.image);
    ASSERT_TRUE(bright && dark);
    // The glass shows the night view as painted.
    PixelCanvas view(130, 60);
    const QRect glass = PetRoom::paintWindow(view, 38, 5, 44, 40, PetDaylight::night, false);
    // Three rows above the glass's last row, since QRect::bottom() is the last row inside the
    // rectangle.
    const QPoint inGlass(glass.x() + 10, glass.bottom() - 3);
    EXPECT_EQ(dark->pixel(inGlass.x(), inGlass.y()), view.pixel(inGlass.x(), inGlass.y()));
    const auto tinted = [&](QPoint at, const std::vector<PetRoom::Glow> &glows) {
        PixelCanvas one(1, 1, bright->pixel(at.x(), at.y()));
        one.recolor([&](int, int, PixelCanvas::Rgb c) {
            return PetRoom::tintPixel(at.x(), at.y(), glass, c, 0.56, glows, PetDaylight::night);
        });
        return one.pixel(0, 0);
    };
    // Far from every light the wall is dimmed and bluish; beside the floor lamp it is lit warm.
    const QPoint wall(2, 24);
    EXPECT_EQ(dark->pixel(wall.x(), wall.y()), tinted(wall, {}));
    // The cat bed is at 86 in this room, so the lamp's light is centred on column 68 and row 24.
    // The curtain point lies 12 columns from it in the same row, the wall point 66.
    const PetRoom::Glow lamp{night.beds.at(PetKind::cat) - 14 - 4, 45 + 1 - 30 + 8, 1.0};
    const QPoint curtain(80, 24);
    EXPECT_EQ(dark->pixel(curtain.x(), curtain.y()), tinted(curtain, {lamp}));
    // Compares the red channel, the lowest byte. It shows that the glow really changes this pixel,
    // which the equality above would not reveal if the glow had no effect there.
    EXPECT_GT(dark->pixel(curtain.x(), curtain.y()) & 0xffu, tinted(curtain, {}) & 0xffu);
}

TEST(PetRoomTest, BedFrontsAreCutFromTheFinishedRoom)
{
    // Night is included because a front cut before the tinting would stand out as a bright patch.
    for (const PetDaylight daylight : {PetDaylight::day, PetDaylight::night}) {
        const PetRoom room = PetRoom::build(96, 50, 0, daylight, PetTheme::plain, DecorPieces{});
        const auto pixels = PixelCanvas::fromImage(room.image);
        for (const PetKind kind : kAllPetKinds) {
            const RoomAmbient &front = room.bedFronts.at(kind);
            ASSERT_EQ(front.frames.size(), 1u);
            EXPECT_EQ(front.fps, 1);
            const auto frontPixels = PixelCanvas::fromImage(front.frames.front());
            int copied = 0;
            // Zero pixels are the see-through part of the front and are skipped; every other one
            // must equal the room's pixel at the same place.
            for (int y = 0; y < front.height; ++y)
                for (int x = 0; x < front.width; ++x)
                    if (const uint32_t word = frontPixels->pixel(x, y)) {
                        EXPECT_EQ(word, pixels->pixel(front.x + x, front.y + y));
                        ++copied;
                    }
            // Guards against a front that is entirely transparent, for which the loop would
            // compare nothing.
            EXPECT_GT(copied, 40);
        }
        // The dog bed's front: the sprite's row 11 down in the middle, row 3 down at the bolsters.
        const RoomAmbient &dog = room.bedFronts.at(PetKind::dog);
        // The floor is at 50 - 7 = 43, so the front starts at row 33 and its 13 rows end at 45,
        // two below the floor line. The local name dog hides the enumerator, which is why
        // PetKind::dog is written out below.
        EXPECT_EQ(dog.y, room.floor - 13 + 3);
        EXPECT_EQ(dog.height, 16 - 3);
        EXPECT_EQ(dog.width, 33);
        EXPECT_EQ(dog.x, room.beds.at(PetKind::dog) - 15 - 1);
    }
}

TEST(PetRoomTest, NoImageMeansAnEmptyRoom)
{
    // The last pair asks for 2^40 pixels, more than an int can count, and must end in an empty
    // room just like a zero or negative side.
    for (const auto &[width, height] : {std::pair{0, 60}, {120, 0}, {-5, 40}, {1 << 20, 1 << 20}}) {
        const PetRoom room = PetRoom::build(width, height, 0, PetDaylight::day, PetTheme::plain, DecorPieces{});
        EXPECT_TRUE(room.isEmpty());
        EXPECT_EQ(room.width, 0);
        EXPECT_EQ(room.floor, 0);
        EXPECT_TRUE(room.beds.empty());
        EXPECT_TRUE(room.ambient.empty());
        EXPECT_FALSE(room.chair);
    }
    // Tiny rooms clip everything and still build.
    EXPECT_FALSE(PetRoom::build(1, 1, 0, PetDaylight::night, PetTheme::christmas).isEmpty());
}

TEST(PetRoomTest, TheCanvasForAView)
{
    struct Case
    {
        double width;
        double height;
        double radius;
        std::optional<PetRoom::Canvas> expected;
    };
    // Canvas holds scale, width, height and corner. Sizes are rounded up so that the scaled canvas
    // covers the view: 400 / 3 becomes 134, and 134 x 3 = 402. Width limits the scale too: at 300
    // high, 900 wide gets 5 but 700 only 4. The corner shrinks as the scale grows, down to 0 at
    // scale 5. NaN is listed because it fails every ordered comparison, so a plain "too small"
    // check would let it through.
    const Case cases[] = {
        {400, 57, 14, PetRoom::Canvas{1, 400, 57, 4}},  {400, 58, 14, PetRoom::Canvas{1, 400, 58, 4}},
        {400, 116, 14, PetRoom::Canvas{2, 200, 58, 2}}, {400, 174, 14, PetRoom::Canvas{3, 134, 58, 1}},
        {400, 232, 14, PetRoom::Canvas{4, 100, 58, 1}}, {700, 300, 14, PetRoom::Canvas{4, 175, 75, 1}},
        {900, 300, 14, PetRoom::Canvas{5, 180, 60, 0}}, {600, 300, 0, PetRoom::Canvas{4, 150, 75, 0}},
        {720.5, 190, 14, PetRoom::Canvas{3, 241, 64, 1}},
        {20, 100, 14, std::nullopt},                    {100, 20, 14, std::nullopt},
        {qQNaN(), 100, 14, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PetRoom::canvasFor(c.width, c.height, c.radius), c.expected) << c.width << " x " << c.height;
}

} // namespace
