/*
 * Checks which decoration theme a date and an optional override select, how a sprite sheet is cut
 * into decor pieces and an animated fire region, and how a single piece is drawn onto a
 * PixelCanvas. The sheets are painted in memory with a chosen number of lit frames, so cutting
 * needs no image file. Expected coordinates count from the corner of the cell a piece was cut
 * from, not from the sheet.
 */
#include "ambient/PetTheme.h"

#include <gtest/gtest.h>

namespace {

TEST(PetThemeTest, TheSeasonRunsFromMidNovemberToEpiphany)
{
    using enum PetTheme;
    struct Case
    {
        QDate date;
        std::optional<QString> override;
        PetTheme expected;
    };
    // Both ends of the season are inclusive. An override that is present replaces the date
    // altogether and is matched by exact case, so "Christmas" gives plain on 24 December. A null
    // QString inside the optional also counts as present, unlike std::nullopt.
    const Case cases[] = {
        {QDate(2026, 11, 14), std::nullopt, plain},      {QDate(2026, 11, 15), std::nullopt, christmas},
        {QDate(2026, 12, 31), std::nullopt, christmas},  {QDate(2027, 1, 6), std::nullopt, christmas},
        {QDate(2027, 1, 7), std::nullopt, plain},        {QDate(2026, 7, 1), QStringLiteral("christmas"), christmas},
        {QDate(2026, 12, 24), QStringLiteral("Christmas"), plain}, {QDate(2026, 12, 24), QString(), plain},
    };
    for (const Case &c : cases)
        EXPECT_EQ(petTheme(c.date, c.override), c.expected) << c.date.toString(Qt::ISODate).toStdString();
}

QImage sheetWithFire(int litFrames)
{
    QImage sheet(176, 96, QImage::Format_RGBA8888);
    sheet.fill(Qt::transparent);
    for (int i = 0; i < 4; ++i) {
        if (i >= litFrames)
            continue;
        // This column is the same in each lit frame, so it makes the frame non-empty without
        // becoming part of the fire.
        for (int y = 60; y < 96; ++y)
            sheet.setPixelColor(32 * i + 2, y, QColor(90, 60, 40));
        // The flame sits at x 10 to 13 over four frames and at y 80, which is 32 below the cell
        // top at 48; hence the expected fire rectangle (10, 32, 4, 1).
        sheet.setPixelColor(32 * i + 10 + i, 80, QColor(255, 160, 0)); // the flame moves
    }
    sheet.setPixelColor(128 + 3, 48 + 20, QColor(0, 200, 0, 128));
    sheet.setPixelColor(128 + 5, 48 + 21, QColor(0, 200, 0, 127));
    return sheet;
}

TEST(PetThemeTest, PiecesKeepWhatIsAtLeastHalfOpaqueAndTheFireIsWhatChanges)
{
    const DecorPieces pieces = DecorPieces::fromSheet(sheetWithFire(4));
    ASSERT_EQ(pieces.hearthFrames.size(), 4u);
    ASSERT_TRUE(pieces.hearthTop.has_value());
    EXPECT_TRUE(pieces.hanging.empty()) << "empty cuts are no pieces";
    const DecorPiece &top = *pieces.hearthTop;
    EXPECT_EQ(top.left, 3);
    EXPECT_EQ(top.right, 3) << "alpha 127 is left out";
    EXPECT_EQ(top.bottom, 20);
    EXPECT_EQ(top.pixels[20 * 16 + 3] >> 24, 0xffu) << "and alpha 128 made opaque";
    EXPECT_EQ(pieces.fire.rect, QRect(10, 32, 4, 1));
    EXPECT_EQ(pieces.fire.frames.size(), 4u);
    EXPECT_EQ(pieces.fire.frames[0].size(), QSize(4, 1));

    EXPECT_TRUE(DecorPieces::fromSheet(sheetWithFire(1)).fire.frames.empty()) << "one frame has no fire";
    // Starts with empty cells and paints one identical pixel in each, so the frames exist but
    // nothing differs between them.
    QImage same = sheetWithFire(0);
    for (int i = 0; i < 4; ++i)
        same.setPixelColor(32 * i + 4, 70, Qt::red);
    const DecorPieces still = DecorPieces::fromSheet(same);
    EXPECT_EQ(still.hearthFrames.size(), 4u);
    EXPECT_TRUE(still.fire.frames.empty()) << "identical frames have no fire";
    EXPECT_TRUE(DecorPieces::fromSheet(QImage()).hearthFrames.empty());
}

TEST(PetThemeTest, DrawingPlacesTheLeftColumnAndBottomRow)
{
    DecorPiece piece;
    piece.width = 8;
    piece.height = 45;
    piece.pixels.assign(8 * 45, 0);
    piece.pixels[40 * 8 + 3] = 0xff0000ff;
    // The bounds are set by hand because draw anchors on them: 50 - 3 = 47 and 60 - 40 = 20 give
    // the returned origin, and the one painted pixel lands exactly on (50, 60).
    piece.left = piece.right = 3;
    piece.top = piece.bottom = 40;
    PixelCanvas canvas(100, 100, 0xff111111);
    EXPECT_EQ(DecorPiece::draw(piece, canvas, 50, 60), (std::pair{47, 20}));
    EXPECT_EQ(canvas.pixel(50, 60), 0xff0000ffu);
    EXPECT_EQ(canvas.pixel(47, 20), 0xff111111u) << "empty words leave the canvas alone";
    EXPECT_EQ(DecorPiece::draw(std::nullopt, canvas, 0, 0), std::nullopt);
}

} // namespace
