/*
 * Checks a sticky note's title, its first place on the screen and the reading of its saved frame.
 */
#include "planner/home/StickyNoteRules.h"

#include <gtest/gtest.h>

namespace {

TEST(StickyNoteRules, TitleFirstFrameAndSavedFrames)
{
    EXPECT_EQ(stickyNoteTitle(1, "Work"), "Quick Note");
    EXPECT_EQ(stickyNoteTitle(0, ""), "Quick Note");
    EXPECT_EQ(stickyNoteTitle(2, "Work"), QString::fromUtf8("Quick Note \u00B7 Work"));

    EXPECT_EQ(stickyNoteFirstFrame(QRect(0, 30, 1920, 1050)), QRect(1920 - 280 - 24, 30 + 24, 280, 220));

    const QRect frame(100, 200, 300, 240);
    EXPECT_EQ(parseStickyNoteFrame(stickyNoteFrameText(frame)), frame);
    EXPECT_EQ(parseStickyNoteFrame("-50 10 200 120"), QRect(-50, 10, 200, 120));
    // Each text lacks exactly four numbers or is too small: 199 wide or 119 high fails, while 200
    // by 120 passes above.
    for (const char *bad : {"", "1 2 3", "a b c d", "0 0 199 300", "0 0 300 119", "1 2 300 200 5"})
        EXPECT_EQ(parseStickyNoteFrame(bad), std::nullopt) << bad;
}

} // namespace
