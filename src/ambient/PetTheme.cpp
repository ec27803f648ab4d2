/*
 * Chooses between the plain and the Christmas look, and cuts the decor sheet into pieces that can
 * be painted on a pixel canvas. Each cut records the bounds of its painted pixels, and drawing
 * aligns by those bounds, not by the cut's corner. The fire overlay is derived from the finished
 * fireplace frames, so the frames must be cut first. The bundled set is made once and then shared.
 */
#include "ambient/PetTheme.h"

#include "platform/Clock.h"
#include "platform/LaunchHooks.h"

PetTheme petTheme(const QDate &date, const std::optional<QString> &override)
{
    // The text is compared exactly, so "Christmas" with a capital gives plain, even in December.
    if (override)
        return *override == QStringLiteral("christmas") ? PetTheme::christmas : PetTheme::plain;
    const int month = date.month();
    const int day = date.day();
    // An invalid date has month 0 and so comes out plain.
    const bool christmas = month == 12 || (month == 11 && day >= 15) || (month == 1 && day <= 6);
    return christmas ? PetTheme::christmas : PetTheme::plain;
}

PetTheme currentPetTheme()
{
    // Converted to local time before the date is taken, so the season turns at local midnight.
    return petTheme(Clock::instance().now().toLocalTime().date(),
                    LaunchHooks::petTheme());
}

std::optional<DecorPiece> DecorPiece::cut(const QImage &sheet, const QRect &rect)
{
    if (sheet.isNull() || !sheet.rect().contains(rect))
        return std::nullopt;
    const QImage image = sheet.copy(rect);
    const auto words = PixelCanvas::fromImage(image);
    if (!words)
        return std::nullopt;
    DecorPiece piece;
    piece.width = rect.width();
    piece.height = rect.height();
    piece.pixels.assign(size_t(piece.width) * size_t(piece.height), 0);
    piece.image = image;
    bool any = false;
    for (int j = 0; j < piece.height; ++j) {
        for (int k = 0; k < piece.width; ++k) {
            const uint32_t word = words->pixel(k, j);
            // Tests the top bit of alpha: 128 is kept, 127 dropped. The colour bytes stay as they
            // were when alpha is raised to 255, and `image` keeps the original alpha.
            if (!(word & 0x80000000u))
                continue;
            piece.pixels[size_t(j) * size_t(piece.width) + size_t(k)] = word | 0xff000000u;
            // The first kept pixel has to seed the bounds; starting from 0, `left` and `top` could
            // not grow to the real edge.
            if (!any) {
                piece.left = piece.right = k;
                piece.top = piece.bottom = j;
                any = true;
            }
            piece.left = std::min(piece.left, k);
            piece.right = std::max(piece.right, k);
            piece.top = std::min(piece.top, j);
            piece.bottom = std::max(piece.bottom, j);
        }
    }
    if (!any)
        return std::nullopt;
    return piece;
}

std::optional<std::pair<int, int>> DecorPiece::draw(const std::optional<DecorPiece> &piece, PixelCanvas &canvas, int x,
                                                    int bottom)
{
    if (!piece)
        return std::nullopt;
    // With `left` 3 and x 10 the cut's corner lands on column 7, so painted column 3 falls on 10.
    // The corner may be off the canvas. Empty words are skipped below, so they leave the
    // background alone.
    const int ox = x - piece->left;
    const int oy = bottom - piece->bottom;
    for (int j = 0; j < piece->height; ++j)
        for (int k = 0; k < piece->width; ++k)
            if (const uint32_t word = piece->pixels[size_t(j) * size_t(piece->width) + size_t(k)])
                canvas.setPixel(ox + k, oy + j, word);
    return std::pair{ox, oy};
}

FireOverlay fireOverlay(const std::vector<DecorPiece> &frames)
{
    if (frames.size() < 2)
        return {};
    const DecorPiece &first = frames.front();
    QRect changed;
    for (size_t f = 1; f < frames.size(); ++f) {
        // The comparison uses one index for both frames, so a different size gives up on the whole
        // overlay.
        if (frames[f].width != first.width || frames[f].height != first.height)
            return {};
        for (int y = 0; y < first.height; ++y)
            for (int x = 0; x < first.width; ++x) {
                const size_t at = size_t(y) * size_t(first.width) + size_t(x);
                // Grows the rectangle to cover every difference: changes at (3, 5) and (7, 9) give
                // a 5 x 5 rectangle from (3, 5). It is relative to the frame's corner.
                if (frames[f].pixels[at] != first.pixels[at])
                    changed |= QRect(x, y, 1, 1);
            }
    }
    if (changed.isNull())
        return {};
    FireOverlay overlay;
    overlay.rect = changed;
    for (const DecorPiece &frame : frames)
        overlay.frames.push_back(frame.image.copy(changed));
    return overlay;
}

DecorPieces DecorPieces::fromSheet(const QImage &sheet)
{
    DecorPieces pieces;
    // A cut that yields nothing is left out, so the list can be shorter than four and an index
    // need not match the place on the sheet.
    for (int i = 0; i < 4; ++i)
        if (auto frame = DecorPiece::cut(sheet, QRect(32 * i, 48, 32, 48)))
            pieces.hearthFrames.push_back(std::move(*frame));
    pieces.hearthTop = DecorPiece::cut(sheet, QRect(128, 48, 16, 32));
    for (int x : {144, 160})
        if (auto piece = DecorPiece::cut(sheet, QRect(x, 48, 16, 32)))
            pieces.hanging.push_back(std::move(*piece));
    pieces.fire = fireOverlay(pieces.hearthFrames);
    return pieces;
}

const DecorPieces &DecorPieces::bundled()
{
    static const DecorPieces pieces = fromSheet(QImage(QStringLiteral(":/pet/PetChristmas.png")));
    return pieces;
}
