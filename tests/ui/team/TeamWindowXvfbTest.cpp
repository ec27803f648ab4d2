// The Team window in a child process on an X server of the test's own, its keys pressed through
// XTest as the person presses them, with the stand-in agents in the test home.

#include "FakeAgents.h"
#include "XvfbChildTest.h"

#include <QDir>
#include <QImage>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

class TeamWindowXvfbTest : public XvfbChildTest
{
protected:
    void SetUp() override
    {
        XvfbChildTest::SetUp();
        agents = std::make_unique<FakeAgents>(homeDir());
        agents->install("claude");
        agents->install("codex");
    }

    void TearDown() override
    {
        stopChild();
        agents.reset();
        XvfbChildTest::TearDown();
    }

    void start(const QString &mode)
    {
        const QString project = homeDir() + "/project";
        QDir().mkpath(project);
        startChild("team_window_child", {mode, dataDir(), project});
    }

    void press(KeySym key, std::optional<KeySym> modifier = std::nullopt)
    {
        const KeyCode code = XKeysymToKeycode(m_x, key);
        const KeyCode mod = modifier ? XKeysymToKeycode(m_x, *modifier) : 0;
        if (mod)
            XTestFakeKeyEvent(m_x, mod, True, 0);
        XTestFakeKeyEvent(m_x, code, True, 0);
        XTestFakeKeyEvent(m_x, code, False, 20);
        if (mod)
            XTestFakeKeyEvent(m_x, mod, False, 20);
        XSync(m_x, False);
    }

    std::unique_ptr<FakeAgents> agents;
};

TEST_F(TeamWindowXvfbTest, CtrlVWithAPictureSavesItAmongThePastedAttachments)
{
    start("paste");
    ASSERT_TRUE(line("ready")) << seen();
    press(XK_v, XK_Control_L);
    const auto attached = line("attached");
    ASSERT_TRUE(attached) << seen();
    const QString file = attached->mid(QStringLiteral("attached ").size());
    EXPECT_TRUE(file.startsWith(path("Chat/Attachments/Pasted/Pasted "))) << file.toStdString();
    EXPECT_TRUE(file.endsWith(".png"));
    const QImage saved(file);
    EXPECT_EQ(saved.size(), QSize(40, 30));
    EXPECT_EQ(saved.pixelColor(5, 5), QColor(20, 120, 220));
    ASSERT_TRUE(m_child.waitForFinished(10000));
    EXPECT_EQ(m_child.exitCode(), 0);
}

TEST_F(TeamWindowXvfbTest, EscStopsTheRoomWhileItsAgentsWork)
{
    agents->stream("claude", {"@sleep 30"});
    start("stop");
    ASSERT_TRUE(line("busy")) << seen();
    press(XK_Escape);
    const auto stopped = line("stopped", 15000);
    ASSERT_TRUE(stopped) << seen();
    EXPECT_EQ(*stopped, "stopped after work");
    ASSERT_TRUE(m_child.waitForFinished(10000));
    EXPECT_EQ(m_child.exitCode(), 0);
    EXPECT_GE(agents->runs(), 1) << "the stand-in agent was started";
}

} // namespace
