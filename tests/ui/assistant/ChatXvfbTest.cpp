#include "FakeAgents.h"
#include "XvfbChildTest.h"

#include <QJsonArray>

#include <X11/extensions/XTest.h>

namespace {

// A chat card in a child process on an X server of the test's own, clicked through XTest as
// the person clicks it, with the stand-in agents in the test home.
class ChatXvfbTest : public XvfbChildTest
{
protected:
    void SetUp() override
    {
        XvfbChildTest::SetUp();
        agents = std::make_unique<FakeAgents>(homeDir());
        agents->install("claude");
    }

    void TearDown() override
    {
        stopChild();
        agents.reset();
        XvfbChildTest::TearDown();
    }

    void start(const QString &mode) { startChild("chat_click_child", {mode, dataDir()}); }

    void clickAt(const QString &reported)
    {
        const QStringList words = reported.split(' ');
        ASSERT_EQ(words.size(), 3);
        XTestFakeMotionEvent(m_x, -1, words[1].toInt(), words[2].toInt(), 0);
        XSync(m_x, False);
        XTestFakeButtonEvent(m_x, 1, True, 0);
        XTestFakeButtonEvent(m_x, 1, False, 30);
        XSync(m_x, False);
    }

    std::unique_ptr<FakeAgents> agents;
};

TEST_F(ChatXvfbTest, AClickOnAllowAnswersTheAgentsApproval)
{
    agents->write("status", R"({"loggedIn":true})");
    agents->stream("claude", {jsonLine({{"type", "control_request"},
                                        {"request_id", "r1"},
                                        {"request", QJsonObject{{"subtype", "can_use_tool"}, {"tool_name", "Bash"},
                                                                {"input", QJsonObject{{"command", "make clean"}}}}}}),
                              "@read", jsonLine({{"type", "result"}, {"result", "Cleaned."}, {"is_error", false}})});
    start("approval");
    const auto allow = line("allow");
    ASSERT_TRUE(allow) << m_seen.join('\n').toStdString();
    clickAt(*allow);
    const auto done = line("done");
    ASSERT_TRUE(done) << m_seen.join('\n').toStdString();
    EXPECT_EQ(*done, "done Cleaned.");
    ASSERT_TRUE(m_child.waitForFinished(10000));
    // The turn's run (the readiness check runs the agent too, in either order).
    QByteArray answer;
    for (int run = 1; run <= agents->runs(); ++run)
        for (const QByteArray &input : agents->read(QStringLiteral("stdin.%1").arg(run)).split('\n'))
            if (input.contains("control_response"))
                answer = input;
    EXPECT_TRUE(answer.contains(R"("request_id":"r1","response":{"behavior":"allow")")) << answer.toStdString();
}

TEST_F(ChatXvfbTest, TheAssistantsSignInTurnsIntoItsPageOnceTheAgentIsSignedIn)
{
    agents->write("status", R"({"loggedIn":false})");
    start("signin");
    const auto welcome = line("welcome");
    ASSERT_TRUE(welcome) << m_seen.join('\n').toStdString();
    clickAt(*welcome);
    const auto terminal = line("terminal");
    ASSERT_TRUE(terminal) << m_seen.join('\n').toStdString();
    EXPECT_TRUE(terminal->endsWith("Sign in to Claude Code.command"));
    // The person signs in in the terminal; the chat's next check finds it.
    agents->write("status", R"({"loggedIn":true})");
    ASSERT_TRUE(line("page", 40000)) << m_seen.join('\n').toStdString();
    ASSERT_TRUE(m_child.waitForFinished(10000));
    EXPECT_EQ(m_child.exitCode(), 0);
}

} // namespace
