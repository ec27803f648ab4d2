/*
 * Covers the small rules behind opening a detail view: a launch switch that fires once, the test
 * for cut-off text, and the title and frame of a sticky note. The switch tests need the data
 * folder and a reset on both sides, because a used switch is remembered for the length of the run;
 * the others are plain functions of their arguments.
 */
#include "planner/home/DetailHooks.h"
#include "planner/home/StickyNoteRules.h"
#include "platform/Defaults.h"

#include "TestEnvironment.h"

#include <QSettings>

namespace {

class DetailHooksTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        resetOneShotLaunchSwitchesForTesting();
    }
    // Resetting here as well keeps a switch used by the last test from counting as used in
    // whatever runs next in the same process.
    void TearDown() override
    {
        resetOneShotLaunchSwitchesForTesting();
        DataFolderTest::TearDown();
    }
    // Reads the settings file directly, because Defaults would answer with the launch argument
    // that lies over the stored value.
    static QString storedText(const QString &key)
    {
        QSettings file(Defaults::standard().filePath(), QSettings::IniFormat);
        return file.value(key).toString();
    }
};

TEST_F(DetailHooksTest, TheLaunchSwitchOpensOnceAndIsWrittenFalseFirst)
{
    setLaunchArguments({"-NotchOpenFirstLongTodo", "YES"});
    EXPECT_TRUE(takeOneShotLaunchSwitch("NotchOpenFirstLongTodo"));
    // Pending writes must reach the file before storedText opens it.
    Defaults::standard().sync();
    EXPECT_EQ(Defaults::standard().optionalBoolean("NotchOpenFirstLongTodo"), true)
        << "a launch pair still reads true, so the run itself must remember";
    EXPECT_EQ(storedText("NotchOpenFirstLongTodo"), "false");
    for (int again = 0; again < 3; ++again)
        EXPECT_FALSE(takeOneShotLaunchSwitch("NotchOpenFirstLongTodo")) << "closing the detail opens nothing again";
}

TEST_F(DetailHooksTest, OnlyALaunchArgumentCounts)
{
    Defaults::standard().setBoolean("NotchOpenFirstLongTodo", true);
    EXPECT_FALSE(takeOneShotLaunchSwitch("NotchOpenFirstLongTodo")) << "a value left in the settings file";
    EXPECT_FALSE(takeOneShotLaunchSwitch("NotchOpenFirstLongRoutine")) << "absent";
    // The switch is now a launch argument, but its value reads as false, so being present is not
    // enough.
    setLaunchArguments({"-NotchOpenFirstLongTodo", "0"});
    EXPECT_FALSE(takeOneShotLaunchSwitch("NotchOpenFirstLongTodo"));
}

TEST(TruncationDecision, OnePointOfSlack)
{
    struct Case
    {
        double full;
        double given;
        bool truncated;
    };
    // The text must be more than one point larger than its space: 17 in 16 passes, 17.01 does not.
    const Case cases[] = {{16, 16, false}, {17, 16, false}, {17.01, 16, true}, {32, 16, true}, {0, 16, false}, {10, 16, false}};
    for (const Case &c : cases)
        EXPECT_EQ(isTextTruncated(c.full, c.given), c.truncated) << c.full << " in " << c.given;
}

TEST(StickyNoteRules, TitleFirstFrameAndSavedFrames)
{
    // The name is added only from a count of two; with one, "Work" is ignored.
    EXPECT_EQ(stickyNoteTitle(1, "Work"), "Quick Note");
    EXPECT_EQ(stickyNoteTitle(0, ""), "Quick Note");
    EXPECT_EQ(stickyNoteTitle(2, "Work"), QString::fromUtf8("Quick Note \u00B7 Work"));

    // The note sits 24 in from the top right corner of the area, at (1616, 54). The area's own top
    // of 30 has to be added.
    EXPECT_EQ(stickyNoteFirstFrame(QRect(0, 30, 1920, 1050)), QRect(1920 - 280 - 24, 30 + 24, 280, 220));

    const QRect frame(100, 200, 300, 240);
    EXPECT_EQ(parseStickyNoteFrame(stickyNoteFrameText(frame)), frame);
    EXPECT_EQ(parseStickyNoteFrame("-50 10 200 120"), QRect(-50, 10, 200, 120));
    // The smallest size is 200 by 120, so 199 and 119 are refused, as is anything but exactly four
    // numbers. A negative position is allowed.
    for (const char *bad : {"", "1 2 3", "a b c d", "0 0 199 300", "0 0 300 119", "1 2 300 200 5"})
        EXPECT_EQ(parseStickyNoteFrame(bad), std::nullopt) << bad;
}

} // namespace
