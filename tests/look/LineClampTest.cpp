/*
 * Checks that text is wrapped to a width and a number of lines, with an ellipsis where something
 * was cut.
 */
#include "look/LineClamp.h"

#include "look/Theme.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

TEST(LineClampTest, LongTextIsCutAtTheEndOfItsLastAllowedLine)
{
    const QFont font = Theme::font(11);
    const QFontMetricsF metrics(font);
    const qreal width = 200;

    const QString shortText = QStringLiteral("Timer \"Tea\" is running");
    EXPECT_EQ(clampedLines(shortText, font, width, 2), QStringList{shortText});
    // Empty text gives no lines, not one empty line.
    EXPECT_TRUE(clampedLines(QString(), font, width, 2).isEmpty());

    QString longText;
    for (int i = 0; i < 30; ++i)
        longText += QStringLiteral("word%1 ").arg(i);
    longText = longText.trimmed();
    const QStringList lines = clampedLines(longText, font, width, 2);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(longText.startsWith(lines.at(0)));
    EXPECT_TRUE(lines.at(1).endsWith(QChar(0x2026))) << lines.at(1).toStdString();
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), width);

    // A text of about one and a half lines wraps onto two without a cut.
    QString twoLines;
    // Grows by measured width, not by a fixed number of words, so the text needs two lines
    // whatever font is in use. Joining the lines with one space must give it back whole.
    for (int i = 0; metrics.horizontalAdvance(twoLines) < 1.5 * width; ++i)
        twoLines += QStringLiteral(" word%1").arg(i);
    twoLines = twoLines.trimmed();
    const QStringList wrapped = clampedLines(twoLines, font, width, 2);
    ASSERT_EQ(wrapped.size(), 2);
    EXPECT_EQ(wrapped.join(QLatin1Char(' ')), twoLines);
}

} // namespace
