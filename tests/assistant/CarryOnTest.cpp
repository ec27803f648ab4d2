/*
 * Runs AgentChat's carry-on over sessions recorded under a test home folder, with fake agents in
 * place of the real command-line tools. A test first writes a transcript or the output an agent is
 * to print, then starts the carry-on, and waits with waitUntil because messages and compaction
 * results arrive after the call returns. It then checks the conversation state and, where an agent
 * was run, the exact words on its command line.
 */
#include "assistant/AgentChat.h"
#include "assistant/ChatCarryOn.h"
#include "assistant/ChatTranscripts.h"

#include "FakeAgents.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Makes one transcript line, with the type at the top and the content nested under "message". The
// content is a QJsonValue because a user's question is a plain string while an answer is an array
// of blocks. The isSidechain key is written only when true, so ordinary records lack it.
QByteArray record(const QString &type, const QJsonValue &content, bool sidechain = false)
{
    QJsonObject r{{"type", type}, {"message", QJsonObject{{"content", content}}}};
    if (sidechain)
        r["isSidechain"] = true;
    return jsonLine(r);
}

class CarryOnTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        agents = std::make_unique<FakeAgents>(homeDir());
        agents->install("claude");
        project = homeDir() + "/My Project";
        QDir().mkpath(project);
    }
    void TearDown() override
    {
        // Goes in the reverse order of SetUp: the fake agents were built on the home folder, so
        // they end before the base fixture is torn down.
        agents.reset();
        DataFolderTest::TearDown();
    }

    void writeTranscript(const QString &session, const QList<QByteArray> &lines)
    {
        // The path comes from the same function the tests check, so a transcript lands where that
        // function points for this session and project.
        const QString file = ChatTranscripts::transcriptPath(session, project);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        // A fatal assertion in a helper leaves only the helper; the test that called it goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QByteArray &line : lines)
            f.write(line + "\n");
    }

    AgentSession session(const QString &id) const
    {
        AgentSession s;
        s.id = id;
        s.app = AgentSession::App::claude;
        s.title = "Fix the build";
        s.resumeID = id;
        s.cwd = project;
        return s;
    }

    std::unique_ptr<FakeAgents> agents;
    QString project;
};

TEST_F(CarryOnTest, TheTranscriptKeyAndItsTailMakeTheFirstMessages)
{
    // Slashes and spaces both become dashes in the folder name, and the leading slash gives the
    // leading dash.
    EXPECT_EQ(ChatTranscripts::transcriptPath("s1", "/Users/me/My Project"),
              homeDir() + "/.claude/projects/-Users-me-My-Project/s1.jsonl");
    QList<QByteArray> lines;
    // Even numbers are questions and odd ones answers, so the 30 lines run from "question 0" to
    // "answer 29".
    for (int i = 0; i < 30; ++i)
        lines << record(i % 2 ? "assistant" : "user",
                        i % 2 ? QJsonValue(QJsonArray{QJsonObject{{"type", "text"}, {"text", QString("answer %1").arg(i)}}})
                              : QJsonValue(QString("question %1").arg(i)));
    // Four lines that must give no message: a side chain, a user record holding only a tool
    // result, a record of another type, and text that is not JSON. Counting the side chain's text,
    // for one, would move the end away from "answer 29".
    lines << record("assistant", QJsonArray{QJsonObject{{"type", "text"}, {"text", "side"}}}, true)
          << record("user", QJsonArray{QJsonObject{{"type", "tool_result"}}}) << record("summary", "x") << "not json";
    writeTranscript("sess-a", lines);

    AgentChat chat(false, dataDir(), {});
    chat.carryOn().start(session("sess-a"), false);
    // Provider, fork source and folder are read before any wait, so start must set them before it
    // returns; only the messages come later.
    EXPECT_EQ(chat.provider(), ChatProvider::claude);
    EXPECT_EQ(chat.state().conversation(ChatProvider::claude).forkFrom, QString("sess-a"));
    EXPECT_EQ(chat.state().conversation(ChatProvider::claude).folder, project);
    ASSERT_TRUE(waitUntil(clock, [&] { return !chat.state().conversation(ChatProvider::claude).messages.isEmpty(); }));
    const auto messages = chat.state().conversation(ChatProvider::claude).messages;
    // Only the last 12 of the 30 usable records are taken, numbers 18 to 29, which gives the first
    // and last texts below.
    ASSERT_EQ(messages.size(), 12);
    EXPECT_EQ(messages.first().text, "question 18");
    EXPECT_EQ(messages.last().text, "answer 29");
    EXPECT_FALSE(chat.compacting());
    EXPECT_EQ(agents->runs(), 0) << "a short transcript is not compacted";

    // The first turn forks the carried session.
    agents->stream("claude", {jsonLine({{"type", "result"}, {"result", "ok"}})});
    chat.setDraft("go on");
    chat.send();
    ASSERT_TRUE(waitUntil(clock, [&] { return !chat.state().replying(); }));
    // No agent had run up to the send, so run 1 is the first turn itself.
    const QStringList words = agents->words(1);
    const qsizetype resume = words.indexOf("--resume");
    // indexOf gives -1 for a missing flag, so the test stops here before slicing from a
    // meaningless position.
    ASSERT_GT(resume, 0);
    EXPECT_EQ(words.mid(resume, 3), (QStringList{"--resume", "sess-a", "--fork-session"}));
}

TEST_F(CarryOnTest, ALongTranscriptIsCompactedFirst)
{
    // With the limit lowered to 10 a single short record already counts as long, which spares
    // writing a large transcript.
    setLaunchArguments({"-NotchLongTranscript", "10"});
    writeTranscript("sess-b", {record("user", "hello there, this is long enough")});
    agents->write("compact.out", R"({"is_error": false, "session_id": "compacted-1"})");
    AgentChat chat(false, dataDir(), {});
    chat.carryOn().start(session("sess-b"), false);
    EXPECT_TRUE(chat.compacting());
    chat.setDraft("refused meanwhile");
    chat.send();
    EXPECT_FALSE(chat.state().replying());
    ASSERT_TRUE(waitUntil(clock, [&] { return !chat.compacting(); }));
    // The id printed by the compacting run becomes the chat's own session. Nothing is left to
    // fork, so forkFrom must be empty, unlike after a short carry-on.
    EXPECT_EQ(chat.state().conversation(ChatProvider::claude).sessionID, QString("compacted-1"));
    EXPECT_FALSE(chat.state().conversation(ChatProvider::claude).forkFrom.has_value());
    const QStringList words = agents->words(1);
    // The whole list is compared, so an added, missing or reordered argument fails the test.
    EXPECT_EQ(words, (QStringList{"-p", "/compact", "--resume", "sess-b", "--fork-session", "--output-format", "json",
                                  "--strict-mcp-config"}));
}

TEST_F(CarryOnTest, ATeamCarryOnForksTheClaudeMemberAndGivesTheOthersTheContext)
{
    writeTranscript("sess-c", {record("user", "What broke?"),
                               record("assistant", QJsonArray{QJsonObject{{"type", "text"}, {"text", "The linker."}}})});
    AgentChat chat(false, dataDir(), {});
    chat.carryOn().start(session("sess-c"), true);
    EXPECT_EQ(chat.provider(), ChatProvider::team);
    ASSERT_TRUE(waitUntil(clock, [&] { return !chat.state().teamChat().messages.isEmpty(); }));
    const AgentChat::Conversation team = chat.state().teamChat();
    EXPECT_EQ(team.title, QString("Fix the build"));
    ASSERT_EQ(team.members->size(), 2);
    EXPECT_EQ(team.members->at(0).forkFrom, QString("sess-c"));
    // The Claude member forks the session and so already has its history. The other member cannot
    // resume it and gets the turns as text, each led by its speaker and parted by a blank line.
    EXPECT_FALSE(team.members->at(0).context.has_value());
    EXPECT_EQ(team.members->at(1).context, QString("The person: What broke?\n\nClaude: The linker."));
    EXPECT_EQ(team.messages.last().author, ChatProvider::claude);
    EXPECT_EQ(team.messages.last().memberID, QString("claude"));
}

TEST_F(CarryOnTest, UnsafeOrMissingSessionIdsChangeNothing)
{
    AgentChat chat(false, dataDir(), {});
    // Claude is installed and would be the provider by default, so another one is chosen to make
    // an unwanted switch visible.
    chat.setProvider(ChatProvider::chatGPT);
    // The id becomes part of the transcript's file name, so one with "../" steps would point
    // outside the projects folder.
    AgentSession bad = session("../../etc/passwd");
    chat.carryOn().start(bad, false);
    AgentSession none = session("x");
    none.resumeID.reset();
    chat.carryOn().start(none, false);
    EXPECT_EQ(chat.provider(), ChatProvider::chatGPT);
    EXPECT_FALSE(chat.state().conversation(ChatProvider::claude).forkFrom.has_value());
}

TEST_F(CarryOnTest, TheTidyHookKeepsTheSessionWhenTheAgentPrintsNoNewId)
{
    agents->write("compact.out", R"({"is_error": false})");
    AgentChat chat(false, dataDir(), {});
    std::optional<QString> tidied;
    bool called = false;
    chat.carryOn().tidyTeamSession("sess-d", project, [&](const std::optional<QString> &id) {
        tidied = id;
        called = true;
    });
    ASSERT_TRUE(waitUntil(clock, [&] { return called; }));
    EXPECT_EQ(tidied, QString("sess-d"));
    agents->write("compact.out", R"({"is_error": true, "session_id": "x"})");
    // Without this reset the next wait would end at once and could read the first call's result.
    called = false;
    chat.carryOn().tidyTeamSession("sess-d", project, [&](const std::optional<QString> &id) {
        tidied = id;
        called = true;
    });
    ASSERT_TRUE(waitUntil(clock, [&] { return called; }));
    // An error outweighs the id printed beside it: the callback gets no value, neither "x" nor the
    // old "sess-d".
    EXPECT_FALSE(tidied.has_value());
}

} // namespace
