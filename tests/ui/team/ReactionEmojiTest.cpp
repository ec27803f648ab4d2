#include "look/Theme.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// The tapback choices, drawn in the badge's font: each has a real glyph in some installed font
// (a missing one is glyph 0, drawn as a box), and the pictures leave ink.
TEST(ReactionEmoji, TheTapbacksDrawAsGlyphsNotBoxes)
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
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(inked, 8) << emoji.toStdString();
    }
}

} // namespace
