/*
 * Runs a helper program against a private X server and checks the JSON it prints about the front
 * app, the window list and the screen geometry. Each call to probe() starts a new process, so the
 * Qt platform and the command-line options can differ from run to run while the server stays the
 * same within a test. The tests first assert the reported platform or screen count, then compare
 * single values, where JSON null means that nothing could be read.
 */
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// The X11 reading of the window manager's state, run in a helper program on an X server of the
// test's own, where the helper itself plays the window manager's and its clients' part.
class WindowManagerStateTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no probe runs without a
        // server.
        ASSERT_TRUE(m_display.isRunning()) << m_display.error().toStdString();
    }

    QJsonObject probe(const QString &platform, const QStringList &arguments = {})
    {
        QProcess process;
        QStringList env = childEnvironment(homeDir());
        env.append("DISPLAY=" + m_display.display());
        env.append("QT_QPA_PLATFORM=" + platform);
        process.setEnvironment(env);
        process.start(probePath(), arguments);
        // After 30 seconds the helper is killed and waited for, so the QProcess is not destroyed
        // while its child still runs. The empty object returned then fails the caller's first
        // assertion.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the probe did not finish";
            return {};
        }
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        // Output that is not valid JSON also ends up as an empty object here, without an error of
        // its own.
        return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    }

    static QString probePath() { return QStringLiteral(OMBREL_TEST_TOOLS_DIR "/wm_state_probe"); }

private:
    XvfbDisplay m_display;
};

TEST_F(WindowManagerStateTest, ReadsTheActiveAppAndTheShownWindowsFrontFirst)
{
    const QJsonObject out = probe("xcb");
    ASSERT_EQ(out.value("platform").toString(), "xcb");

    const QJsonObject front = out.value("front").toObject();
    EXPECT_EQ(front.value("wmClass").toString(), "Player");
    EXPECT_EQ(front.value("wmInstance").toString(), "player");
    // Asserted as a number first because the window's pid is compared with this one below, and two
    // missing values would compare equal.
    ASSERT_TRUE(front.value("pid").isDouble());
    // The helper plays the client too, so the front app's executable is the helper itself. The
    // canonical path resolves links in the build folder's path.
    EXPECT_EQ(front.value("executable").toString(), QFileInfo(probePath()).canonicalFilePath());

    // Hidden and unmapped windows, and one that no longer exists, are left out.
    const QJsonArray windows = out.value("windows").toArray();
    // Fatal on a mismatch, since the indexes 0 to 2 below rely on exactly three entries.
    ASSERT_EQ(windows.size(), 3) << QJsonDocument(windows).toJson().toStdString();

    const QJsonObject player = windows.at(0).toObject();
    EXPECT_TRUE(player.value("active").toBool());
    EXPECT_TRUE(player.value("ordinary").toBool());
    EXPECT_TRUE(player.value("fullScreen").toBool());
    EXPECT_EQ(player.value("pid"), front.value("pid"));
    EXPECT_EQ(player.value("bounds").toArray(), QJsonArray({0, 0, 1280, 800}));

    const QJsonObject dialog = windows.at(1).toObject();
    EXPECT_FALSE(dialog.value("active").toBool());
    EXPECT_TRUE(dialog.value("ordinary").toBool());
    EXPECT_FALSE(dialog.value("fullScreen").toBool());
    // A window that gives no pid stays in the list with an explicit null rather than 0 or a
    // missing key.
    EXPECT_TRUE(dialog.value("pid").isNull());
    EXPECT_EQ(dialog.value("bounds").toArray(), QJsonArray({100, 150, 300, 200}));

    const QJsonObject dock = windows.at(2).toObject();
    EXPECT_FALSE(dock.value("ordinary").toBool());
    EXPECT_EQ(dock.value("pid").toInt(), 4242);
}

TEST_F(WindowManagerStateTest, WithoutAWindowManagerThereIsNoFrontAppAndNoList)
{
    const QJsonObject out = probe("xcb", {"--bare"});
    ASSERT_EQ(out.value("platform").toString(), "xcb");
    // isNull() is true only for a JSON null; a missing key reads as undefined and would fail. An
    // empty list would fail as well, so "not known" stays distinct from "no windows".
    EXPECT_TRUE(out.value("front").isNull());
    EXPECT_TRUE(out.value("windows").isNull());
}

TEST_F(WindowManagerStateTest, OffTheX11PlatformItAsksNothing)
{
    // The same scene is on the server, but the process runs offscreen.
    const QJsonObject out = probe("offscreen");
    ASSERT_EQ(out.value("platform").toString(), "offscreen");
    EXPECT_TRUE(out.value("front").isNull());
    EXPECT_TRUE(out.value("windows").isNull());
}

TEST_F(WindowManagerStateTest, TheSystemScreensGiveAnIslandOrTheForcedNotch)
{
    QJsonObject out = probe("xcb", {"--notch-geometry"});
    ASSERT_EQ(out.value("screens").toInt(), 1) << QJsonDocument(out).toJson().toStdString();
    EXPECT_EQ(out.value("main").toInt(), 0);
    EXPECT_EQ(out.value("frame").toArray(), QJsonArray({0, 0, 1280, 800}));
    EXPECT_FALSE(out.value("hasNotch").toBool());
    EXPECT_TRUE(out.value("islandStyle").toBool());
    EXPECT_EQ(out.value("notch").toArray(), QJsonArray({84, 33}));
    EXPECT_EQ(out.value("centerX").toDouble(), 640);
    EXPECT_EQ(out.value("displayID"), out.value("nameDisplayID"));
    // The panel is centred on the screen and touches its top: 266 + 748 / 2 = 640, which is the
    // centerX above and half of the 1280 wide frame.
    EXPECT_EQ(out.value("panel").toArray(), QJsonArray({266, 0, 748, 260}));

    out = probe("xcb", {"--notch-geometry", "-notchSize", "200x32"});
    EXPECT_TRUE(out.value("hasNotch").toBool());
    EXPECT_FALSE(out.value("islandStyle").toBool());
    EXPECT_EQ(out.value("notch").toArray(), QJsonArray({200, 32}));

    // The no-notch switch wins even though a notch size is forced in the same run.
    out = probe("xcb", {"--notch-geometry", "-notchSize", "200x32", "-NotchNoNotch", "YES"});
    EXPECT_FALSE(out.value("hasNotch").toBool());
}

} // namespace
