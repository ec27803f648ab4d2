#pragma once

#include "ambient/PixelCanvas.h"

#include <QDate>
#include <QImage>
#include <QRect>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

enum class PetTheme { plain, christmas };

// The season from 15 November through 6 January is Christmas. An override ("christmas" or any
// other text for plain) decides alone.
PetTheme petTheme(const QDate &date, const std::optional<QString> &override);
// Today's, with the "NotchPetTheme" launch argument as the override.
PetTheme currentPetTheme();

// A cut of the decor image: its pixels at least half opaque made opaque, the rest 0, with the
// inclusive bounds of what it holds.
struct DecorPiece final
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    QImage image;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // Nothing when the cut holds no pixel or lies outside the sheet.
    static std::optional<DecorPiece> cut(const QImage &sheet, const QRect &rect);
    // Puts the piece's left column on canvas column x and its bottom row on `bottom`; the canvas
    // position of the cut's corner, or nothing without a piece.
    static std::optional<std::pair<int, int>> draw(const std::optional<DecorPiece> &piece, PixelCanvas &canvas, int x,
                                                   int bottom);
};

// What changes between the fireplace's frames: each frame cropped to that rectangle.
struct FireOverlay final
{
    std::vector<QImage> frames;
    QRect rect;
};
FireOverlay fireOverlay(const std::vector<DecorPiece> &hearthFrames);

// The pieces of a decor sheet: four 32 x 48 fireplace frames from (0, 48), the piece over the
// fireplace at (128, 48) and the two hanging at (144, 48) and (160, 48), 16 x 32 each.
struct DecorPieces final
{
    std::vector<DecorPiece> hearthFrames;
    std::optional<DecorPiece> hearthTop;
    std::vector<DecorPiece> hanging;
    FireOverlay fire;

    static DecorPieces fromSheet(const QImage &sheet);
    // Cut once from the app's "PetChristmas.png"; empty when it cannot be read.
    static const DecorPieces &bundled();
};
