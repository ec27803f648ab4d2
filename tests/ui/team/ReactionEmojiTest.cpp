#include "look/Theme.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// Whether any pixel of `image` has a hue (its channels apart), not only grey levels.
bool hasColour(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 0 && std::max({std::abs(c.red() - c.green()), std::abs(c.green() - c.blue()),
                                           std::abs(c.red() - c.blue())}) > 40)
                return true;
        }
    }
    return false;
}

// The tapback choices, drawn in the badge's font: each has a real glyph (a missing one is
// glyph 0, the box) and draws in colour, whatever the pen.
TEST(ReactionEmoji, TheTapbacksDrawAsColourGlyphsNotBoxes)
{
    const QStringList tapbacks{"❤️", "👍", "👎", "😂", "‼️", "❓"};
    const QFont font = Theme::font(12);
    for (const QString &emoji : tapbacks) {
        QTextLayout layout(emoji, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        ASSERT_FALSE(runs.isEmpty()) << emoji.toStdString();
        for (const QGlyphRun &run : runs)
            for (quint32 glyph : run.glyphIndexes())
                EXPECT_NE(glyph, 0u) << emoji.toStdString() << " in " << run.rawFont().familyName().toStdString();

        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(image.rect(), Qt::AlignCenter, emoji);
        }
        EXPECT_TRUE(hasColour(image)) << emoji.toStdString();
    }
}

} // namespace
