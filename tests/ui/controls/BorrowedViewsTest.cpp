/*
 * Checks the outline of a chat bubble by probing points inside and outside its path, and the
 * cutting of a reply into prose and code at its fences.
 */
#include "ui/controls/BubbleShape.h"
#include "ui/controls/RichText.h"

#include <gtest/gtest.h>

namespace {

TEST(BubbleShapeTest, TheTailSticksOutAtTheBottomCorner)
{
    // The probe lies 5 to the right of the 200 wide body and just below its bottom edge at 40,
    // where only a tail can reach.
    const QPainterPath trailing = bubbleShape(QRectF(0, 0, 200, 40), BubbleTail::trailing);
    EXPECT_TRUE(trailing.contains(QPointF(205, 40.2)));
    EXPECT_FALSE(trailing.contains(QPointF(205, 20)));
    const QPainterPath leading = bubbleShape(QRectF(0, 0, 200, 40), BubbleTail::leading);
    EXPECT_TRUE(leading.contains(QPointF(-5, 40.2)));
    EXPECT_FALSE(bubbleShape(QRectF(0, 0, 200, 40), BubbleTail::none).contains(QPointF(205, 40.2)));
    EXPECT_NEAR(bubbleShape(QRectF(0, 0, 100, 20), BubbleTail::none).boundingRect().width(), 100, 0.01);
}

TEST(RichTextTest, FencesCutTheReplyAndCodeLosesItsTagAndEndLineFeeds)
{
    EXPECT_EQ(RichText::blocks("no fences").size(), 1);
    // Cuts into "a ", "sh\nls -l\n", " b " and "tail", so code sits at the odd indexes, even when
    // the last fence is never closed.
    const QStringList blocks = RichText::blocks("a ```sh\nls -l\n``` b ```tail");
    ASSERT_EQ(blocks.size(), 4);
    EXPECT_EQ(RichText::codeText(blocks[1]), "ls -l");
    EXPECT_EQ(RichText::codeText(blocks[3]), "");
    EXPECT_EQ(RichText::codeText("\n  indented\t\n"), "  indented\t");
    // A first line with a space, or a very long one, is kept as code rather than dropped as a
    // language tag.
    EXPECT_EQ(RichText::codeText("echo hi\nnext"), "echo hi\nnext");
    EXPECT_EQ(RichText::codeText("averyveryverylongword\nx"), "averyveryverylongword\nx");
}

} // namespace
