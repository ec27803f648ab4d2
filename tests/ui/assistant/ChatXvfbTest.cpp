#include "FakeAgents.h"
#include "PrivateBus.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// A chat card in a child process on an X server of the test's own, clicked through XTest as
// the person clicks it, with the stand-in agents in the test home.
class ChatXvfbTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        ASSERT_TRUE(m_xvfb.isRunning()) << m_xvfb.error().toStdString();
        ASSERT_TRUE(m_bus.isRunning()) << m_bus.error().toStdString();
        m_x = XOpenDisplay(m_xvfb.display().toUtf8().constData());
        ASSERT_NE(m_x, nullptr);
        agents = std::make_unique<FakeAgents>(homeDir());
        agents->install("claude");
    }

    void TearDown() override
    {
        if (m_child.state() != QProcess::NotRunning) {
            m_child.kill();
            m_child.waitForFinished(5000);
        }
        if (m_x)
            XCloseDisplay(m_x);
        agents.reset();
        DataFolderTest::TearDown();
    }

    void start(const QString &mode)
    {
        QStringList env = appEnvironment(homeDir(), m_xvfb.display(), m_bus.address());
        env << "QT_QPA_PLATFORM=xcb"
            // The orb's still glyph: the GL driver is no part of these flows (and leaks on unload).
            << "QT_XCB_GL_INTEGRATION=none";
        m_child.setEnvironment(env);
        m_child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_child.start(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/chat_click_child"), {mode, dataDir()});
        ASSERT_TRUE(m_child.waitForStarted(5000));
    }

    // The child's next line that starts with `word`.
    std::optional<QString> line(const QString &word, int ms = 30000)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            while (m_child.canReadLine()) {
                const QString text = QString::fromUtf8(m_child.readLine()).trimmed();
                m_seen.append(text);
                if (text.startsWith(word))
                    return text;
            }
            if (m_child.state() == QProcess::NotRunning)
                return std::nullopt;
            m_child.waitForReadyRead(100);
        }
        return std::nullopt;
    }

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
    XvfbDisplay m_xvfb;
    PrivateBus m_bus;
    Display *m_x = nullptr;
    QProcess m_child;
    QStringList m_seen;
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
