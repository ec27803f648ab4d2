// Turns against the stand-in agents of tests/fixtures/agents, through a real room.

#include "FakeAgents.h"
#include "FakeTeamChat.h"
#include "TestEnvironment.h"

#include "agents/AgentProcess.h"
#include "team/ClaudeMember.h"
#include "team/CustomMember.h"
#include "team/TeamHandoffs.h"
#include "team/ScreenTools.h"
#include "team/TeamRoom.h"
#include "team/TeamRouting.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Kind = TeamMember::Kind;

QByteArray line(const QJsonObject &object)
{
    return jsonLine(object);
}

// One streamed piece of a reply. Pieces hold only the new text, so "Hello " and "there" add up to
// the "Hello there" that the closing result repeats in full.
QByteArray delta(const QString &text)
{
    return line({{"type", "stream_event"},
                 {"session_id", "S1"},
                 {"event", QJsonObject{{"type", "content_block_delta"}, {"delta", QJsonObject{{"type", "text_delta"}, {"text", text}}}}}});
}

// Opens a text block. The scripts here put it ahead of the first delta, as the stream format has a
// block start before its pieces.
QByteArray textStart()
{
    return line({{"type", "stream_event"},
                 {"session_id", "S1"},
                 {"event", QJsonObject{{"type", "content_block_start"}, {"content_block", QJsonObject{{"type", "text"}}}}}});
}

// The line that ends a Claude turn. With error set, the text is a reason for failing and not a
// reply, which is how the usage limit is scripted.
QByteArray result(const QString &text, bool error = false)
{
    return line({{"type", "result"}, {"session_id", "S1"}, {"result", text}, {"is_error", error}});
}

// Wraps a JSON-RPC message for the "team" tool server in a control request. Two ids are in play:
// requestID belongs to the envelope, while the id inside message belongs to the call and comes
// back in the inner answer.
QByteArray mcp(const char *requestID, const QJsonObject &message)
{
    return line({{"type", "control_request"},
                 {"request_id", requestID},
                 {"request", QJsonObject{{"subtype", "mcp_message"}, {"server_name", "team"}, {"message", message}}}});
}

QByteArray codexMessage(const QString &text)
{
    return line({{"type", "item.completed"}, {"item", QJsonObject{{"type", "agent_message"}, {"text", text}}}});
}

// A call that asks for a new chat staffed by "Claude Code". The agent started there is again the
// fake claude, so a script that holds this call repeats itself in the chats it opens.
QByteArray startChatCall(const char *requestID, int rpcID)
{
    return mcp(requestID, {{"jsonrpc", "2.0"},
                           {"id", rpcID},
                           {"method", "tools/call"},
                           {"params", QJsonObject{{"name", "start_chat"},
                                                  {"arguments", QJsonObject{{"title", "A part"},
                                                                            {"people", QJsonArray{"Claude Code"}},
                                                                            {"task", "Do that part"}}}}}});
}

// The thread id becomes the member's sessionID. A Codex script that leaves this line out has no
// session that a later run could resume.
const QByteArray kThread = jsonLine({{"type", "thread.started"}, {"thread_id", "T1"}});
const QByteArray kTurnDone = jsonLine({{"type", "turn.completed"}});

// Gives each test a real TeamRoom whose claude and codex programs are scripted fakes. A test
// writes the scripts with stream(), sends a message, waits on the test clock, and then reads the
// chat and what the fakes recorded about their arguments, input and environment.
class TeamRoomAgentsTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        agents = std::make_unique<FakeAgents>(homeDir());
        agents->install("claude");
        agents->install("codex");
        chat = std::make_unique<FakeTeamChat>(path("Chat"));
        project = homeDir() + "/project";
        QDir().mkpath(project);
        // The chat's folder becomes the working directory of the agents, which the first test
        // checks through the recorded cwd.
        chat->chats.first().folder = project;
        TeamRoom &r = chat->room();
        r.appExecutable = ombrelExecutable();
    }
    // A test may end, or fail an ASSERT, with agents still running. They are stopped and waited
    // for first, because stop() does not end them at once; then the chat goes before the fakes it
    // runs.
    void TearDown() override
    {
        TeamRoom &r = chat->room();
        if (r.isBusy() || r.state().hasProcess()) {
            r.stop();
            waitUntil(clock, [&] { return !r.state().hasProcess(); });
        }
        chat.reset();
        agents.reset();
        DataFolderTest::TearDown();
    }

    TeamRoom &room() { return chat->room(); }
    // Looks through all events recorded by the current chat, so a done from an earlier turn still
    // counts. A test that waits for a second done in a loop therefore makes a new chat first.
    bool doneReported() const
    {
        return std::any_of(chat->events.begin(), chat->events.end(),
                           [](const TeamRoom::Event &e) { return e.kind == TeamRoom::Event::Kind::done; });
    }
    QList<ChatMessage> messages(ChatRole role) const
    {
        QList<ChatMessage> found;
        for (const ChatMessage &m : chat->conversation().messages) {
            if (m.role == role)
                found.append(m);
        }
        return found;
    }
    // The lines a fake read on its standard input in the given run, counted from 1. Empty lines
    // are dropped, so positions count real messages: for Claude, 0 is the initialize request, 1
    // the user's message, and answers to tool calls start at 2.
    QStringList inputLines(int run, const char *prefix = "stdin") const
    {
        return QString::fromUtf8(agents->read(QString("%1.%2").arg(prefix).arg(run))).split('\n', Qt::SkipEmptyParts);
    }

    std::unique_ptr<FakeAgents> agents;
    std::unique_ptr<FakeTeamChat> chat;
    QString project;
};

TEST_F(TeamRoomAgentsTest, AClaudeTurnStreamsIntoOneBubbleAndTheRoomSettles)
{
    agents->stream("claude", {textStart(), delta("Hello "), delta("there"), result("Hello there")});
    room().allowAll();
    room().send("hi all", false, std::nullopt, std::nullopt, {});
    // Read right after send() and before any waiting: the permission is used up by the sending
    // itself, not by the end of the turn.
    EXPECT_FALSE(room().state().allowsAll) << "allowing everything lasts one request";
    ASSERT_TRUE(waitUntil(clock, [&] { return doneReported(); }));

    const QStringList words = agents->words(1);
    // Words 0 to 8 are compared as one fixed run. Word 10 holds the team intro; word 9 before it
    // is not checked.
    EXPECT_EQ(words.mid(0, 9), QStringList({"-p", "--output-format", "stream-json", "--verbose", "--include-partial-messages",
                                           "--input-format", "stream-json", "--permission-prompt-tool", "stdio"}));
    EXPECT_TRUE(words.at(10).contains("You're Claude, one of the coding agents"));
    const qsizetype config = words.indexOf("--mcp-config");
    // indexOf gives -1 for a missing option, and the value is read from the word after it, so the
    // test has to end here if the option is absent.
    ASSERT_GE(config, 0);
    const QJsonObject servers = QJsonDocument::fromJson(words.at(config + 1).toUtf8()).object()["mcpServers"].toObject();
    // The team server is of type sdk and has no command: its calls travel over the agent's own
    // input and output. The second server is a program that is started with the argument "mcp".
    EXPECT_EQ(servers["team"].toObject(), QJsonObject({{"type", "sdk"}, {"name", "team"}}));
    EXPECT_TRUE(servers["Ombrel"].toObject()["args"].toArray().contains(QJsonValue("mcp")));
    EXPECT_TRUE(words.contains("acceptEdits"));
    EXPECT_TRUE(agents->environment(1).contains("MCP_TOOL_TIMEOUT=900000"));
    EXPECT_EQ(QString::fromUtf8(agents->read("cwd.1")).trimmed(), project);

    const QStringList input = inputLines(1);
    ASSERT_GE(input.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(input.at(0).toUtf8()).object()["request"].toObject()["subtype"], "initialize");
    const QJsonObject user = QJsonDocument::fromJson(input.at(1).toUtf8()).object();
    EXPECT_EQ(user["type"], "user");
    EXPECT_EQ(user["message"].toObject()["content"], "hi all");

    const QList<ChatMessage> replies = messages(ChatRole::assistant);
    // Two deltas and the full result must leave one message. Were the result added as a reply of
    // its own, there would be two.
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies.first().text, "Hello there");
    EXPECT_EQ(replies.first().memberID, QString("claude"));
    EXPECT_TRUE(replies.first().workedMs.has_value());
    EXPECT_EQ(chat->conversation().members->first().sessionID, QString("S1")) << "the session is kept for the next turn";
    EXPECT_FALSE(room().isBusy());
    EXPECT_FALSE(room().state().hasProcess()) << "the idle process is closed after the settle";
    EXPECT_EQ(chat->busyReports.last(), false);
}

TEST_F(TeamRoomAgentsTest, AStreamedPieceIsToldAsTheReplyThatGrewNotAsAChangedChat)
{
    // The pause between the last piece and the result keeps the turn open long enough to take the
    // counts below while only streaming has happened.
    agents->stream("claude", {textStart(), delta("Hello "), delta("there"), "@sleep 1", result("Hello there")});
    QSignalSpy grew(&room(), &TeamRoom::replyGrew);
    QSignalSpy heard(&room(), &TeamRoom::memberChanged);
    QSignalSpy changed(&room(), &TeamRoom::changed);
    room().send("hi", false, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(waitUntil(clock, [&] { return grew.size() == 2; }));
    // Both counts are taken before the turn ends, so that what streaming caused can be told apart
    // from what the end caused.
    const int changesBefore = changed.size();
    const qsizetype heardBefore = heard.size();
    ASSERT_TRUE(waitUntil(clock, [&] { return doneReported(); }));

    const QList<ChatMessage> replies = messages(ChatRole::assistant);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies.first().text, "Hello there");
    for (const QList<QVariant> &signal : grew)
        EXPECT_EQ(signal.first().toUuid(), replies.first().id);
    EXPECT_EQ(chat->quietStores, 2) << "each piece reached the chat with its change signals held back";
    EXPECT_EQ(grew.size(), 2) << "the turn's end grows no reply";
    EXPECT_GE(heardBefore, 2) << "the member was heard from, line by line";
    // Only the signals from before the end are checked; those that came later are left out of the
    // loop.
    for (qsizetype i = 0; i < heardBefore; ++i)
        EXPECT_EQ(heard.at(i).first().toString(), "claude");
    EXPECT_GT(changed.size(), changesBefore) << "the turn's end is a change of the room";
}

TEST_F(TeamRoomAgentsTest, TheToolServerAnswersAndAskHandsCodexATaskWhoseResultComesBack)
{
    // Four requests, each followed by @read. Their answers are later found by position in the
    // input: m1 to m4 are answered at 2 to 5, and the follow-up with Codex's result is at 6, hence
    // the wait for 7 lines.
    agents->stream("claude",
                   {mcp("m1", {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", QJsonObject{{"protocolVersion", "2099-01-01"}}}}),
                    "@read",
                    mcp("m2", {{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}}),
                    "@read",
                    mcp("m3", {{"jsonrpc", "2.0"}, {"id", "two"}, {"method", "tools/list"}}),
                    "@read",
                    mcp("m4", {{"jsonrpc", "2.0"},
                               {"id", 3},
                               {"method", "tools/call"},
                               {"params", QJsonObject{{"name", "ask"},
                                                      {"arguments", QJsonObject{{"teammate", "codex"}, {"title", "Icons"}, {"task", "Draw them"}}}}}}),
                    "@read",
                    result("Asked Codex")});
    agents->stream("codex", {kThread, codexMessage("Drew them.\nFiles: icon.png"), kTurnDone});
    room().send("make icons", false, std::nullopt, std::nullopt, {});
    // The asker's follow-up turn: the result written into its open process.
    ASSERT_TRUE(waitUntil(clock, [&] { return inputLines(1).size() >= 7; }));

    const QStringList input = inputLines(1);
    const auto answer = [&](int i) {
        // Unwraps an answer: the outer response is the control envelope, the inner one its
        // payload, and mcp_response holds the JSON-RPC reply.
        return QJsonDocument::fromJson(input.at(i).toUtf8()).object()["response"].toObject()["response"].toObject()["mcp_response"].toObject();
    };
    EXPECT_EQ(answer(2)["id"], 1);
    // The version asked for is made up, so this passes only if the server repeats what the client
    // sent instead of naming a version of its own.
    EXPECT_EQ(answer(2)["result"].toObject()["protocolVersion"], "2099-01-01");
    EXPECT_EQ(answer(3)["id"], 0) << "a notification is answered too, with id 0";
    // A JSON-RPC id may be a number or a string and has to come back in the same form, or the
    // caller can't match the answer to its call.
    EXPECT_EQ(answer(4)["id"], "two");
    const QJsonArray tools = answer(4)["result"].toObject()["tools"].toArray();
    // Just the three team tools, since this test gives the room no screen tools.
    ASSERT_EQ(tools.size(), 3);
    EXPECT_EQ(tools.at(0).toObject()["name"], "ask");
    EXPECT_EQ(tools.at(1).toObject()["name"], "start_chat");
    EXPECT_EQ(tools.at(2).toObject()["name"], "wait_for");
    // The asker is not offered as its own teammate: Claude is missing, while a new Claude Code may
    // still be brought in.
    EXPECT_EQ(tools.at(0).toObject()["inputSchema"].toObject()["properties"].toObject()["teammate"].toObject()["description"],
              "Who, by name: Codex, new Claude Code, new Codex.");
    const QJsonObject asked = answer(5)["result"].toObject();
    EXPECT_FALSE(asked["isError"].toBool());
    EXPECT_EQ(asked["content"].toArray().at(0).toObject()["text"],
              "Codex accepted “Icons”. Work in other files meanwhile; the result returns to you for review.");

    // Codex got the task with its team intro, and the asker its result.
    const QString codexPrompt = QString::fromUtf8(agents->read("cstdin.1"));
    EXPECT_TRUE(codexPrompt.startsWith("You're Codex, one of the coding agents"));
    EXPECT_TRUE(codexPrompt.contains("[Claude asks you] Icons\n\nDraw them"));
    const QStringList codexWords = agents->words(1, "cargs");
    EXPECT_EQ(codexWords.first(), "exec");
    EXPECT_EQ(codexWords.last(), "-");
    EXPECT_TRUE(codexWords.contains("mcp_servers.team.command=\"" + ombrelExecutable() + "\""));
    // Read from run 1, so the result reached the Claude process that asked and no second one was
    // started for it.
    const QJsonObject followUp = QJsonDocument::fromJson(input.at(6).toUtf8()).object();
    EXPECT_TRUE(followUp["message"].toObject()["content"].toString().contains(
        "[Codex returned a result “Icons”]:\nDrew them.\nFiles: icon.png\n\nCheck the work and fit it in where needed."));
    const QList<ChatMessage> cards = messages(ChatRole::handoff);
    // The only card is the ask itself. Codex names icon.png as its changed file, and a change to
    // code would have added a review card.
    ASSERT_EQ(cards.size(), 1) << "a picture gets no review";
    EXPECT_EQ(cards.first().handoff->state, HandoffState::done);
    EXPECT_EQ(cards.first().handoff->files, QStringList{"icon.png"});

    // Stop ends every process and leaves nothing unfinished.
    room().stop();
    ASSERT_TRUE(waitUntil(clock, [&] { return !room().state().hasProcess(); }));
    EXPECT_FALSE(room().isBusy());
}

TEST_F(TeamRoomAgentsTest, ACodexMemberAsksThroughItsBridgeAndInbox)
{
    // The title is blank on purpose: the answer and both prompts must show "A task" in its place.
    // The teammate is given by display name here, where the Claude test uses the id "codex".
    const QByteArray call = jsonLine({{"jsonrpc", "2.0"},
                                      {"id", 7},
                                      {"method", "tools/call"},
                                      {"params", QJsonObject{{"name", "ask"},
                                                             {"arguments", QJsonObject{{"teammate", "Claude"}, {"title", " "}, {"task", "Review the plan"}}}}}});
    // The last argument ties a script to one run. Codex gets a new process for each turn, so run 1
    // asks and run 2 receives the result; Claude's script has no number.
    agents->stream("codex", {kThread, "@bridge " + call, codexMessage("Asked Claude."), kTurnDone}, 1);
    agents->stream("codex", {kThread, codexMessage("Thanks, going on."), kTurnDone}, 2);
    agents->stream("claude", {textStart(), delta("Plan looks fine"), result("Plan looks fine")});
    room().send("@Codex plan it", false, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(waitUntil(clock, [&] { return doneReported(); }, 30000));

    EXPECT_TRUE(QString::fromUtf8(agents->read("cstdin.1")).contains("[The person]: @Codex plan it"));
    const QJsonObject reply = QJsonDocument::fromJson(agents->read("bridge.1")).object();
    EXPECT_EQ(reply["id"], 7);
    EXPECT_FALSE(reply["result"].toObject()["isError"].toBool());
    EXPECT_EQ(reply["result"].toObject()["content"].toArray().at(0).toObject()["text"],
              "Claude accepted “A task”. Work in other files meanwhile; the result returns to you for review.");
    // This searches raw JSON lines, where a line break is still written as backslash and n.
    // Codex's input further down is plain text, so real line breaks are expected there.
    EXPECT_TRUE(inputLines(1).join('\n').contains("[Codex asks you] A task\\n\\nReview the plan"));
    const QString inbox = path("Chat/team-inbox-codex.jsonl");
    // The mask keeps only the read bits of group and others, and the result must be empty: other
    // accounts can't read what members ask each other.
    EXPECT_EQ(QFile(inbox).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(QFile(path("Chat")).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther), QFileDevice::Permissions());
    EXPECT_TRUE(QDir(path("Chat")).entryList({"*.reply-*"}).isEmpty()) << "the bridge takes its answer away";
    EXPECT_TRUE(QString::fromUtf8(agents->read("cstdin.2")).contains("[Claude returned a result “A task”]:\nPlan looks fine"))
        << "the result goes back to the asker";
}

TEST_F(TeamRoomAgentsTest, CodexChangesGetAReviewUnlessTheyAreOnlyText)
{
    struct Case
    {
        const char *file;
        bool reviewed;
    };
    for (const Case &test : QList<Case>{{"Makefile", true}, {"README.md", false}}) {
        SCOPED_TRACE(test.file);
        // A fresh chat gives an empty event list, so the wait below can't be satisfied by the done
        // of the case before. The project folder has to be set again with it.
        chat = std::make_unique<FakeTeamChat>(path("Chat"));
        chat->chats.first().folder = project;
        // Clearing the folder drops the scripts and records of the case before, so that run 1
        // below means this case's first run.
        QDir(agents->dir()).removeRecursively();
        QDir().mkpath(agents->dir());
        // The fake changes nothing on disk. The file is known only from the "Files:" line of the
        // message, and that alone decides whether a review follows.
        agents->stream("codex", {kThread, codexMessage(QString("Fixed.\nFiles: %1").arg(test.file)), kTurnDone});
        agents->stream("claude", {textStart(), delta("LGTM"), result("LGTM")});
        room().send("@Codex fix the build", false, std::nullopt, std::nullopt, {});
        ASSERT_TRUE(waitUntil(clock, [&] { return doneReported(); }, 30000));
        const QList<ChatMessage> cards = messages(ChatRole::handoff);
        // Makefile has no extension and still gets a review, while README.md counts as text and
        // gets none. The card counted here is the review, since nobody asked a teammate for
        // anything.
        EXPECT_EQ(cards.size(), test.reviewed ? 1 : 0);
        if (test.reviewed) {
            EXPECT_EQ(cards.first().handoff->title, "Checked Codex's changes");
            EXPECT_TRUE(cards.first().handoff->isReview.value_or(false));
            EXPECT_TRUE(inputLines(1).join('\n').contains("Cross-check Codex's work before it counts as done. It changed: Makefile."));
        }
    }
}

TEST_F(TeamRoomAgentsTest, AClaudeThatDiesIsRetriedOnceAndLogged)
{
    // Without a run number the script serves the retry as well, so both attempts die in the same
    // way.
    agents->stream("claude", {"@stderr boom", "@exit 1"});
    room().send("@Claude go", false, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(waitUntil(clock, [&] { return doneReported(); }));
    // One retry and no more: run 1 fails, run 2 fails, and the turn is given up.
    EXPECT_EQ(agents->runs(), 2);
    EXPECT_EQ(inputLines(2).value(1), inputLines(1).value(1)) << "the same message again";
    const QList<ChatMessage> errors = messages(ChatRole::error);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.at(0).text, "Claude stopped without answering (boom) · trying again");
    // The first error is marked as a note because the work goes on; the second has other words and
    // ends the turn.
    EXPECT_TRUE(errors.at(0).isNote.value_or(false));
    EXPECT_EQ(errors.at(1).text, "Claude stopped: boom");
    const QString log = QString::fromUtf8(readFile("Chat/agent-errors.log"));
    // Both deaths are logged with their error output, including the one that was retried.
    EXPECT_EQ(log.count(" Claude ended without answering\nboom\n"), 2);
}

TEST_F(TeamRoomAgentsTest, AMemberOutOfUsageHandsItsWorkToTheOtherKind)
{
    // The text arrives before the limit does, so there is unfinished work to pass on. The error
    // flag on the result marks its text as a failure.
    agents->stream("claude", {textStart(), delta("Started on the parser"), result("You've hit your limit · resets 5pm", true)});
    agents->stream("codex", {kThread, codexMessage("Finished the parser."), kTurnDone});
    room().send("write the parser", false, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(waitUntil(clock, [&] { return doneReported(); }, 30000));
    const QList<ChatMessage> notes = messages(ChatRole::error);
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.first().text, "Claude hit its usage limit · Codex is taking over");
    const QString brief = QString::fromUtf8(agents->read("cstdin.1"));
    // Codex has seen none of this chat, so the brief must hold both the request and the words
    // Claude had streamed by then.
    EXPECT_TRUE(brief.contains("[Claude ran out of usage and stopped mid-work. Take over and finish it.]\n\nWhat the person asked: "
                               "write the parser\n\nWhat Claude had said so far: Started on the parser\n\nCheck what it already changed"));
    EXPECT_TRUE(room().routing().isOutOfUsage("claude"));
    // While Claude is out of usage, Codex is the lead and gets what is addressed to nobody by
    // name.
    EXPECT_EQ(room().routing().lead()->id, "codex");
    // The mark wears off with the clock and needs no new turn: after 3601 seconds Claude counts as
    // available again.
    clock.advanceSeconds(3601);
    EXPECT_FALSE(room().routing().isOutOfUsage("claude"));
}

TEST_F(TeamRoomAgentsTest, ACodexInterruptedBeforeItsThreadStartsAgainWithItsFirstPrompt)
{
    // Run 1 sleeps without ever reporting a thread, so there is no session to resume when the
    // second message interrupts it.
    agents->stream("codex", {"@sleep 5"}, 1);
    agents->stream("codex", {kThread, codexMessage("Both done."), kTurnDone}, 2);
    room().send("@Codex first task", false, std::nullopt, std::nullopt, {});
    // Both conditions matter: the process has to be up and the room has to count Codex as working,
    // or the second message would not meet a turn in progress.
    ASSERT_TRUE(waitUntil(clock, [&] { return agents->runs("cargs") == 1 && room().state().isWorking("codex"); }));
    room().send("@Codex and this too", false, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(waitUntil(clock, [&] { return doneReported(); }, 30000));
    ASSERT_EQ(agents->runs("cargs"), 2);
    const QString second = QString::fromUtf8(agents->read("cstdin.2"));
    EXPECT_TRUE(second.startsWith("You're Codex, one of the coding agents")) << "the intro is not lost";
    // The interrupted prompt is sent again with the new message after it. With no thread to
    // remember the first task, sending only the new text would lose it.
    EXPECT_TRUE(second.contains("[The person]: @Codex first task\n\n[The person]: @Codex and this too"));
    EXPECT_FALSE(agents->words(2, "cargs").contains("resume"));
}

TEST_F(TeamRoomAgentsTest, EveryKindOfMemberKeepsTheRoomBusyUntilStopEndsThemAll)
{
    // The long sleeps keep every member in the middle of a turn, so only stop() can end them
    // within the test.
    agents->stream("claude", {textStart(), delta("Looking"), "@sleep 60"});
    agents->stream("codex", {kThread, "@sleep 60"});
    room().addMember(Kind::custom, QString("Gem"), QString("/bin/sleep 60"));
    // The id of an added member is chosen by the room, so it is read back from the end of the
    // member list, where new members go.
    const QString gem = room().state().members().last().id;
    const QStringList ids{"claude", "codex", gem};
    room().send("@Claude look", false, std::nullopt, std::nullopt, {});
    room().send("@Codex build", false, std::nullopt, std::nullopt, {});
    room().send("@Gem check", false, std::nullopt, std::nullopt, {});
    for (const QString &id : ids) {
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(waitUntil(clock, [&] { return room().state().isWorking(id); }));
        EXPECT_NE(room().state().driver(id), nullptr);
    }
    EXPECT_NE(room().state().claudeDriver("claude"), nullptr);
    // The typed lookups give null for a member of another kind, so a caller has to check the
    // result even when the id exists.
    EXPECT_EQ(room().state().claudeDriver("codex"), nullptr) << "each member has the driver of its own kind";
    EXPECT_NE(room().state().codexDriver("codex"), nullptr);
    EXPECT_NE(room().state().customDriver(gem), nullptr);
    EXPECT_EQ(room().memberStatus(gem), QString("Working"));
    EXPECT_TRUE(room().isBusy());
    EXPECT_TRUE(room().state().hasProcess());

    room().stop();
    // The processes end some time after stop() returns, so the state is checked only when none is
    // left.
    ASSERT_TRUE(waitUntil(clock, [&] { return !room().state().hasProcess(); }));
    EXPECT_FALSE(room().isBusy());
    for (const QString &id : ids)
        EXPECT_FALSE(room().state().isWorking(id)) << id.toStdString();
    EXPECT_TRUE(doneReported());
    // The transcript says the work was stopped, under what the members wrote as they ended.
    const QList<ChatMessage> all = chat->conversation().messages;
    ASSERT_FALSE(all.isEmpty());
    // Being last matters: members may still write something while they end, and the note has to
    // come after that.
    EXPECT_EQ(all.last().text, "Stopped. Changes already made are still in the project.");
    EXPECT_TRUE(all.last().isNote.value_or(false));
    // Stopping a room that does nothing posts nothing.
    room().stop();
    EXPECT_EQ(chat->conversation().messages.size(), all.size());
}

TEST_F(TeamRoomAgentsTest, AMessageToEveryoneReachesTheLeadBareAndWorkingMembersMarked)
{
    // The script reports its thread and then sleeps, so the second message finds Codex working
    // with a session that can be resumed.
    agents->stream("codex", {kThread, "@sleep 3", codexMessage("First."), kTurnDone}, 1);
    agents->stream("codex", {kThread, codexMessage("Second."), kTurnDone}, 2);
    agents->stream("claude", {textStart(), delta("On it"), result("On it")});
    room().send("@Codex build it", false, std::nullopt, std::nullopt, {});
    // Once Codex has its thread the interrupt resumes it.
    ASSERT_TRUE(waitUntil(clock, [&] { return room().state().member(QString("codex"))->sessionID == QString("T1"); }));
    room().send("everyone, stop and test", false, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(waitUntil(clock, [&] { return doneReported(); }, 30000));
    const QString lead = QJsonDocument::fromJson(inputLines(1).value(1).toUtf8()).object()["message"].toObject()["content"].toString();
    // The lead's text is the part it missed, an empty line, and then the message without a mark.
    // That is why this checks the end of the text and not the whole of it.
    EXPECT_TRUE(lead.endsWith("\n\neveryone, stop and test")) << lead.toStdString();
    EXPECT_TRUE(lead.contains("The person (to Codex): @Codex build it")) << "the lead catches up first";
    // An exact match: a resumed thread already holds the intro and the first task, so neither is
    // sent again.
    EXPECT_EQ(QString::fromUtf8(agents->read("cstdin.2")), "[The person, to everyone]: everyone, stop and test")
        << "the working member is interrupted with the marked text";
    EXPECT_TRUE(agents->words(2, "cargs").contains("resume"));
    EXPECT_TRUE(QString::fromUtf8(agents->read("cstdin.1")).contains("[The person]: @Codex build it"));
}

TEST_F(TeamRoomAgentsTest, AWaitIsAnsweredByTheTeammatesResultInsteadOfAFollowUp)
{
    // All calls share the request id "w"; the answers are told apart by their position in the
    // input.
    const auto call = [](int id, const char *name, const QJsonObject &arguments) {
        return mcp("w", {{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"}, {"params", QJsonObject{{"name", name}, {"arguments", arguments}}}});
    };
    // The first wait names Claude, the asker itself, and must be refused at once. The second names
    // Codex, whose pause leaves time for the wait to begin before the result is there.
    agents->stream("claude", {call(1, "ask", {{"teammate", "Codex"}, {"title", "Icons"}, {"task", "Draw"}}), "@read",
                              call(2, "wait_for", {{"teammate", "Claude"}}), "@read",
                              call(3, "wait_for", {{"teammate", "codex"}}), "@read",
                              result("ok")});
    agents->stream("codex", {kThread, "@sleep 1", codexMessage("Drawn."), kTurnDone});
    room().send("icons please", false, std::nullopt, std::nullopt, {});
    // Time moves slowly here: the 600 s limit of the wait must not pass before Codex's second.
    QDeadlineTimer deadline(30000);
    while (!doneReported() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
        clock.advance(2);
    }
    ASSERT_TRUE(doneReported());
    const QStringList input = inputLines(1);
    const auto text = [&](int i) {
        return QJsonDocument::fromJson(input.at(i).toUtf8()).object()["response"].toObject()["response"].toObject()["mcp_response"]
            .toObject()["result"].toObject()["content"].toArray().at(0).toObject()["text"].toString();
    };
    ASSERT_GE(input.size(), 5);
    // Answers start at 2 with the one to ask, so 3 is the refused wait and 4 the wait that Codex's
    // result fulfils.
    EXPECT_EQ(text(3), "No teammate called Claude.");
    EXPECT_EQ(text(4), "[Codex returned a result “Icons”]:\nDrawn.");
    EXPECT_FALSE(input.join('\n').contains("Check the work")) << "the waiting asker gets no second copy";
}

TEST_F(TeamRoomAgentsTest, ScreenToolsAreListedLastAndALookCarriesItsPicture)
{
    const auto call = [](int id, const char *name, const QJsonObject &arguments) {
        return mcp("s", {{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"}, {"params", QJsonObject{{"name", name}, {"arguments", arguments}}}});
    };
    const QString picture = homeDir() + "/look-1.png";
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These bytes are no real image. The test only needs them to come back unchanged in base64, so
    // nothing may depend on decoding them.
    file.write("PNG bytes");
    file.close();
    QStringList calls;
    std::function<void()> escape;
    room().screenTools = screenToolList();
    // The picture is available for every call, yet only the look may carry it: its answer has two
    // content entries, the typing just one.
    room().lastScreenPicture = [picture] { return std::optional(picture); };
    // Typing answers later, as the screen tools do; a look at once.
    room().screenTool = [&](const QString &tool, const QJsonObject &, const QString &member, std::function<void()> stop,
                            TeamRoom::Completion done) {
        calls << tool + " by " + member;
        escape = stop;
        // The completion is captured by value, since this handler has returned by the time it is
        // called. The agent's call stays open until then.
        if (tool.endsWith("screen_type"))
            clock.schedule(50, [done] { done("Typed 3 characters.", false); });
        else
            done("The screen, 2×2 px", false);
    };
    agents->stream("claude", {mcp("l", {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/list"}}), "@read",
                              call(2, "screen_look", {}), "@read",
                              call(3, "screen_type", {{"text", "abc"}}), "@read",
                              result("done")});
    room().send("look", false, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(waitUntil(clock, [&] { return inputLines(1).size() >= 5; }));
    const QStringList input = inputLines(1);
    const auto answer = [&](int i) {
        return QJsonDocument::fromJson(input.at(i).toUtf8()).object()["response"].toObject()["response"].toObject()["mcp_response"]
            .toObject()["result"].toObject();
    };
    const QJsonArray tools = answer(2)["tools"].toArray();
    // The 3 team tools come first and the 6 screen tools after them, so the screen tools take
    // positions 3 to 8.
    ASSERT_EQ(tools.size(), 3 + 6);
    EXPECT_EQ(tools.at(3).toObject()["name"], "screen_look");
    EXPECT_EQ(tools.at(8).toObject()["name"], "screen_open");
    const QJsonArray look = answer(3)["content"].toArray();
    ASSERT_EQ(look.size(), 2);
    EXPECT_EQ(look.at(1).toObject()["data"], QString::fromLatin1(QByteArray("PNG bytes").toBase64()));
    EXPECT_EQ(look.at(1).toObject()["mimeType"], "image/png");
    EXPECT_EQ(answer(4)["content"].toArray().at(0).toObject()["text"], "Typed 3 characters.");
    EXPECT_EQ(answer(4)["content"].toArray().size(), 1);
    EXPECT_EQ(calls, (QStringList{"screen_look by Claude", "screen_type by Claude"}));
    ASSERT_TRUE(escape);
}

TEST_F(TeamRoomAgentsTest, AMemberThatPrintsWithoutEndIsStoppedWithASentenceAndItsBufferStaysBounded)
{
    struct Case
    {
        const char *command;
    };
    // Lines without end, and bytes that never end a line.
    for (const Case &test : QList<Case>{{"yes"}, {"cat /dev/zero"}}) {
        SCOPED_TRACE(test.command);
        chat = std::make_unique<FakeTeamChat>(path("Chat"));
        chat->chats.first().folder = project;
        room().addMember(Kind::custom, QString("Gem"), QString(test.command));
        const QString gem = room().state().members().last().id;
        room().send("@Gem go", false, std::nullopt, std::nullopt, {});
        // The most a driver may hold at once: the output kept so far, one line not yet ended, and
        // the error output.
        const qsizetype bound = CustomMember::maxOutputBytes + LineBuffer::maxLineBytes + CustomMember::maxErrorBytes;
        qsizetype peak = 0;
        ASSERT_TRUE(waitUntil(clock, [&] {
            // The driver exists only while the member has one, so the pointer is checked on each
            // poll. The peak is the highest value seen at a poll.
            if (const CustomMember *driver = room().state().customDriver(gem))
                peak = std::max(peak, driver->bufferedBytes());
            // Going past twice the bound also ends the wait, so a buffer that grows without limit
            // fails at the check below and does not eat memory for the full 60 seconds.
            return doneReported() || peak > 2 * bound;
        }, 60000));
        // Without this, a member that never printed would pass the upper bound with a peak of 0.
        EXPECT_GT(peak, 0) << "it did print";
        EXPECT_LE(peak, bound);
        EXPECT_FALSE(room().state().hasProcess());
        QStringList errors;
        for (const ChatMessage &m : messages(ChatRole::error))
            errors.append(m.text);
        EXPECT_TRUE(errors.contains("Gem: " + CustomMember::overflowText())) << errors.join('\n').toStdString();
        EXPECT_TRUE(messages(ChatRole::assistant).isEmpty()) << "nothing of the flood goes in the transcript";
    }
}

TEST_F(TeamRoomAgentsTest, ChatsOpenedFromOpenedChatsCountForTheMessageThatStartedThem)
{
    // Every Claude, in every chat opened, tries to open three more.
    agents->stream("claude", {startChatCall("m1", 1), "@read", startChatCall("m2", 2), "@read", startChatCall("m3", 3), "@read",
                              result("Split it up")});
    room().send("@Claude build it all", false, std::nullopt, std::nullopt, {});
    // Looks at every room and not just the first, since each opened chat has its own agents. A
    // room that is idle but still has a process is not quiet yet.
    const auto quiet = [&] {
        for (const auto &[id, r] : chat->rooms) {
            if (r->isBusy() || r->state().hasProcess())
                return false;
        }
        return true;
    };
    // Quiet alone could hold before enough chats exist, and the number alone while more are still
    // being opened. Together they make the exact count below final.
    ASSERT_TRUE(waitUntil(clock, [&] { return chat->chats.size() > TeamHandoffs::chatsPerMessage && quiet(); }, 90000))
        << chat->chats.size();
    // The 1 is the chat the person wrote in. Were the limit counted per chat, each new one could
    // open three more and the total would pass this number.
    EXPECT_EQ(chat->chats.size(), 1 + TeamHandoffs::chatsPerMessage);

    QString answers;
    // Which agent meets the limit depends on timing, so the answers of all runs are searched
    // together.
    for (int run = 1; run <= agents->runs(); ++run)
        answers += inputLines(run).join('\n');
    EXPECT_TRUE(answers.contains(QString("This message has opened %1 chats already, the most it may.").arg(TeamHandoffs::chatsPerMessage)));
    qsizetype notes = 0;
    for (const ChatConversation &c : chat->chats) {
        // The comparison adds 1 for each match. The note may be in any of the chats, so all of
        // them are gone through.
        for (const ChatMessage &m : c.messages)
            notes += m.text == QString("No more new chats: one message opens %1 at most").arg(TeamHandoffs::chatsPerMessage);
    }
    EXPECT_GE(notes, 1);
}

TEST_F(TeamRoomAgentsTest, NoChatIsOpenedWhileTheMessageRunsAsManyAgentsAsMayRunAtOnce)
{
    QStringList names{"Ada", "Bea", "Cyd", "Dot", "Eve", "Flo", "Gus"};
    // One place is left for Claude: with a limit of 5, four sleepers and Claude make five. The
    // list of seven names is enough for limits up to 8.
    names = names.mid(0, TeamHandoffs::agentsAtOnce - 1);
    for (const QString &name : names)
        room().addMember(Kind::custom, name, QString("/bin/sleep 60"));
    for (const QString &name : names)
        room().send("@" + name + " wait", false, std::nullopt, std::nullopt, {});
    // All sleepers must be running before Claude asks, or the count would still be below the limit
    // and a chat would be opened.
    ASSERT_TRUE(waitUntil(clock, [&] { return room().state().processCount() == names.size(); }));
    agents->stream("claude", {startChatCall("m1", 1), "@read", result("Tried")});
    room().send("@Claude split it", false, std::nullopt, std::nullopt, {});
    // Waits for the tool's answer and not for done, because the sleepers keep the room busy for 60
    // seconds.
    ASSERT_TRUE(waitUntil(clock, [&] { return inputLines(1).join('\n').contains("mcp_response"); }));

    EXPECT_TRUE(inputLines(1).join('\n').contains(
        QString("%1 agents already work on this message, the most that run at once.").arg(TeamHandoffs::agentsAtOnce)))
        << inputLines(1).join('\n').toStdString();
    EXPECT_EQ(chat->chats.size(), 1) << "no chat was opened";
    QStringList notes;
    for (const ChatMessage &m : messages(ChatRole::error))
        notes.append(m.text);
    // The refusal is told twice in different words: to the agent as the answer to its call, and to
    // the person as a line in the chat.
    EXPECT_TRUE(notes.contains(QString("Nobody new joins while %1 agents work on this message at once").arg(TeamHandoffs::agentsAtOnce)))
        << notes.join('\n').toStdString();
}

} // namespace
