/*
 * Checks that a switch given on the launch command line can be taken once per run, and that a
 * value merely stored in the settings file does not count. The fixture resets the memory of taken
 * switches before and after each test, because it belongs to the process and would carry over to
 * the next one.
 */
#include "platform/Defaults.h"
#include "platform/OneShotLaunchSwitch.h"

#include "TestEnvironment.h"

#include <QSettings>

namespace {

class OneShotLaunchSwitchTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        resetOneShotLaunchSwitchesForTesting();
    }
    void TearDown() override
    {
        resetOneShotLaunchSwitchesForTesting();
        DataFolderTest::TearDown();
    }
    static QString storedText(const QString &key)
    {
        // A second QSettings on the same file reads what was really stored, without the launch
        // arguments that Defaults puts ahead of it.
        QSettings file(Defaults::standard().filePath(), QSettings::IniFormat);
        return file.value(key).toString();
    }
};

TEST_F(OneShotLaunchSwitchTest, TheLaunchSwitchOpensOnceAndIsWrittenFalseFirst)
{
    setLaunchArguments({"-NotchOpenFirstLongTodo", "YES"});
    EXPECT_TRUE(takeOneShotLaunchSwitch("NotchOpenFirstLongTodo"));
    // storedText reads the file through another object, so pending writes have to reach the disk
    // first.
    Defaults::standard().sync();
    EXPECT_EQ(Defaults::standard().optionalBoolean("NotchOpenFirstLongTodo"), true)
        << "a launch pair still reads true, so the run itself must remember";
    EXPECT_EQ(storedText("NotchOpenFirstLongTodo"), "false");
    for (int again = 0; again < 3; ++again)
        EXPECT_FALSE(takeOneShotLaunchSwitch("NotchOpenFirstLongTodo")) << "closing the detail opens nothing again";
}

TEST_F(OneShotLaunchSwitchTest, OnlyALaunchArgumentCounts)
{
    Defaults::standard().setBoolean("NotchOpenFirstLongTodo", true);
    EXPECT_FALSE(takeOneShotLaunchSwitch("NotchOpenFirstLongTodo")) << "a value left in the settings file";
    EXPECT_FALSE(takeOneShotLaunchSwitch("NotchOpenFirstLongRoutine")) << "absent";
    setLaunchArguments({"-NotchOpenFirstLongTodo", "0"});
    EXPECT_FALSE(takeOneShotLaunchSwitch("NotchOpenFirstLongTodo"));
}

} // namespace
