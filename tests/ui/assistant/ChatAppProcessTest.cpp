#include "FakeAgents.h"
#include "PrivateBus.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The built app, started as the person starts it on an X server and session bus of the test's
// own, with a stand-in Claude Code in the test home's ~/.local/bin: the chat hook sends a
// message, the reply lands in chat.json, and the next start resumes the agent's session.
class ChatAppProcessTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // A fatal failure here skips the test body, but TearDown still runs, so stopApp() must
        // cope with a process that was never started.
        ASSERT_TRUE(m_display.isRunning()) << m_display.error().toStdString();
        ASSERT_TRUE(m_bus.isRunning()) << m_bus.error().toStdString();
        agents = std::make_unique<FakeAgents>(homeDir());
        agents->install("claude");
    }

    void TearDown() override
    {
        stopApp();
        agents.reset();
        DataFolderTest::TearDown();
    }

    void startApp(const QStringList &extra)
    {
        // The environment has to be set before start(). Both starts pass the same data folder,
        // which is how the second one finds the first one's chat. Error output is forwarded, so
        // the app's messages appear in the test's own log.
        m_app.setEnvironment(appEnvironment(homeDir(), m_display.display(), m_bus.address()));
        m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app.start(ombrelExecutable(), QStringList{"-NotchDataDir", dataDir()} + extra);
        ASSERT_TRUE(m_app.waitForStarted(10000));
    }

    // Ends the app the way the session does: SIGTERM, after which it flushes and exits 0.
    int stopApp()
    {
        // Makes a second call harmless: TearDown calls this after the test has already stopped the
        // app and just gets the earlier exit code.
        if (m_app.state() == QProcess::NotRunning)
            return m_app.exitCode();
        m_app.terminate();
        // An app that ignores the signal for 15 seconds is killed and reported as -1, which fails
        // the callers' check for 0.
        if (!m_app.waitForFinished(15000)) {
            m_app.kill();
            m_app.waitForFinished(5000);
            return -1;
        }
        return m_app.exitCode();
    }

    QJsonObject chatFile() const { return QJsonDocument::fromJson(readFile("chat.json")).object(); }

    // Compares only the last message, so the person's own text in that place does not count as the
    // reply. A file that is missing or not yet valid JSON reads as an empty object, and the loop
    // simply tries again until 30 seconds are up.
    bool waitForReply(const QString &text)
    {
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            const QJsonArray messages = chatFile()["claude"].toObject()["messages"].toArray();
            if (!messages.isEmpty() && messages.last().toObject()["text"].toString() == text)
                return true;
            // Checked after the file, so a reply that is already on disk counts even if the app
            // has ended; otherwise there is nothing left to wait for.
            if (m_app.state() == QProcess::NotRunning)
                return false;
            // Serves as the pause between polls and also lets QProcess notice an exit, since no
            // event loop runs here.
            m_app.waitForFinished(200);
        }
        return false;
    }

    std::unique_ptr<FakeAgents> agents;
    XvfbDisplay m_display;
    PrivateBus m_bus;
    QProcess m_app;
};

TEST_F(ChatAppProcessTest, TheChatHookRepliesIntoChatJsonAndResumesAfterARestart)
{
    agents->stream("claude", {jsonLine({{"type", "system"}, {"subtype", "init"}, {"session_id", "sess-app"}}),
                              jsonLine({{"type", "assistant"},
                                        {"message", QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "text"},
                                                                                                  {"text", "Hi from the agent"}}}}}}}),
                              jsonLine({{"type", "result"}, {"result", "Hi from the agent"}})});
    startApp({"-NotchChatSend", "hello from the hook"});
    ASSERT_TRUE(waitForReply("Hi from the agent"));
    const QJsonObject first = chatFile();
    EXPECT_EQ(first["provider"].toString(), "claude");
    EXPECT_EQ(first["claude"].toObject()["sessionID"].toString(), "sess-app");
    EXPECT_EQ(first["claude"].toObject()["messages"].toArray().first().toObject()["text"].toString(), "hello from the hook");
    EXPECT_EQ(stopApp(), 0);

    // The stand-in was started with the app's own notch tool server.
    const QStringList words = agents->words(1);
    const qsizetype config = words.indexOf("--mcp-config");
    // indexOf() gives -1 when the word is absent, so this guards the at(config + 1) below.
    ASSERT_GT(config, 0);
    const QJsonObject server = QJsonDocument::fromJson(words.at(config + 1).toUtf8())
                                   .object()["mcpServers"].toObject()["Ombrel"].toObject();
    EXPECT_EQ(server["command"].toString(), QFileInfo(ombrelExecutable()).canonicalFilePath());
    EXPECT_EQ(server["args"].toArray().last().toString(), "mcp");

    // This script names no session, so the "sess-app" found after --resume was carried over from
    // the first run.
    agents->stream("claude", {jsonLine({{"type", "result"}, {"result", "Second answer"}})});
    startApp({"-NotchChatSend", "and again"});
    ASSERT_TRUE(waitForReply("Second answer"));
    EXPECT_EQ(stopApp(), 0);
    const QStringList second = agents->words(2);
    const qsizetype resume = second.indexOf("--resume");
    ASSERT_GT(resume, 0);
    EXPECT_EQ(second.at(resume + 1), "sess-app");
    // Two rounds of one message and one reply: the restart added to the history instead of
    // replacing it.
    EXPECT_EQ(chatFile()["claude"].toObject()["messages"].toArray().size(), 4);
}

} // namespace
