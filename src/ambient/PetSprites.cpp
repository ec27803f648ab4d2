#include "ambient/PetSprites.h"

#include <cstring>

QString petKindRawValue(PetKind kind)
{
    return kind == PetKind::dog ? QStringLiteral("dog") : QStringLiteral("cat");
}

std::optional<PetKind> petKindFromRawValue(const QString &text)
{
    for (PetKind kind : kAllPetKinds)
        if (petKindRawValue(kind) == text)
            return kind;
    return std::nullopt;
}

namespace {

QImage imageFromRows(std::initializer_list<const char *> rows, uint32_t colour, uint32_t glint)
{
    const int width = int(std::strlen(*rows.begin()));
    PixelCanvas canvas(width, int(rows.size()));
    int y = 0;
    for (const char *row : rows) {
        for (int x = 0; x < width; ++x)
            if (row[x] != '.')
                canvas.setPixel(x, y, row[x] == 'G' ? glint : colour);
        ++y;
    }
    return canvas.makeImage();
}

} // namespace

const QImage &heartImage()
{
    static const QImage image = imageFromRows(
        {".HH.HH.", "HGHHHHH", "HHHHHHH", ".HHHHH.", "..HHH..", "...H..."}, 0xff6e5cff, 0xffc8beff);
    return image;
}

const QImage &sleepGlyph()
{
    static const QImage image = imageFromRows({"HHHHH", "...H.", "..H..", ".H...", "HHHHH"}, 0xffffffff, 0);
    return image;
}
