/*
 * Runs whole chat turns through AgentChat against fake claude and codex programs whose output each
 * test scripts. A script mixes JSON event lines with directives that begin with @, such as @read,
 * @sleep 30 or @exit 1. The fake records the words, environment, folder and input of each run
 * under a number counted from 1, and the tests read these records back once the turn is over. The
 * agents run as real processes, so tests wait with waitUntil, while the chat's own delays follow
 * the test clock. makeChat builds the chat with its Claude and ChatGPT threads, makeHelper the
 * Assistant with its single ombrel thread.
 */
#include "agents/AgentModels.h"
#include "assistant/AgentChat.h"
#include "assistant/AgentReadiness.h"
#include "assistant/AgentTurn.h"
#include "assistant/ChatFolder.h"
#include "assistant/ClaudeSessions.h"
#include "command/Confinement.h"
#include "store/DataFiles.h"
#include "team/TeamRoom.h"

#include "FakeAgents.h"
#include "FakeSystemActivity.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray streamEvent(const QJsonObject &inner)
{
    return jsonLine({{"type", "stream_event"}, {"event", inner}});
}

// One piece of a streamed reply. Pieces within a block join without a gap, so "Hel" and "lo" give
// "Hello"; only a new text block brings a blank line.
QByteArray textDelta(const QString &text)
{
    return streamEvent({{"type", "content_block_delta"}, {"delta", QJsonObject{{"type", "text_delta"}, {"text", text}}}});
}

// Only tool blocks carry a name, so the key is left out for text blocks.
QByteArray blockStart(const QString &type, const QString &name = {})
{
    QJsonObject block{{"type", type}};
    if (!name.isEmpty())
        block.insert("name", name);
    return streamEvent({{"type", "content_block_start"}, {"content_block", block}});
}

// The complete message that follows the streamed pieces. It repeats their text, so the chat may
// use it only when nothing was streamed.
QByteArray assistantText(const QString &text)
{
    return jsonLine({{"type", "assistant"},
                     {"message", QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}}}}});
}

// The event that closes a turn. Its text counts only when the turn brought no other text, and
// usage is added only when given, so most turns here report no tokens.
QByteArray result(const QString &text, bool isError = false, const QJsonObject &usage = {})
{
    QJsonObject event{{"type", "result"}, {"result", text}, {"is_error", isError}};
    if (!usage.isEmpty())
        event.insert("usage", usage);
    return jsonLine(event);
}

// The session id given here is the one the next turn must pass after --resume.
QByteArray init(const QString &session)
{
    return jsonLine({{"type", "system"}, {"subtype", "init"}, {"session_id", session}, {"model", "claude-sonnet-4-5"}});
}

// Asks the chat whether a tool may run. The id comes back as request_id in the answer, which is
// how the tests match answers to requests.
QByteArray permission(const QString &id, const QString &tool, const QJsonObject &input)
{
    return jsonLine({{"type", "control_request"},
                     {"request_id", id},
                     {"request", QJsonObject{{"subtype", "can_use_tool"}, {"tool_name", tool}, {"input", input}}}});
}

class AgentTurnTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        agents = std::make_unique<FakeAgents>(homeDir());
    }

    void TearDown() override
    {
        // Both chats go before the fake agents and the data folder, because a chat may still hold
        // a turn that uses them.
        chat.reset();
        helper.reset();
        agents.reset();
        DataFolderTest::TearDown();
    }

    AgentChat &makeChat()
    {
        AgentChatServices services;
        services.activity = &activity;
        services.openTerminal = [this](const QString &script) {
            openedScripts.append(script);
            return terminalWorks;
        };
        // The first argument tells the two kinds apart: false here, true for the Assistant in
        // makeHelper. Both are given the same data folder.
        chat = std::make_unique<AgentChat>(false, dataDir(), std::move(services));
        chat->onReply = [this](ChatProvider p) { replies.append(p.rawValue()); };
        chat->onApproval = [this](ChatProvider p) { approvals.append(p.rawValue()); };
        return *chat;
    }

    AgentChat &makeHelper()
    {
        AgentChatServices services;
        services.activity = &activity;
        helper = std::make_unique<AgentChat>(true, dataDir(), std::move(services));
        // Replies go into the same list as the chat's, but approvals are not recorded for the
        // Assistant; its tests look at the state instead.
        helper->onReply = [this](ChatProvider p) { replies.append(p.rawValue()); };
        return *helper;
    }

    void sendAndWait(AgentChat &c, const QString &text)
    {
        c.setDraft(text);
        c.send();
        // send() must mark the turn as running before it returns. A failed ASSERT in here ends
        // only this helper, and the calling test goes on with its own checks.
        ASSERT_TRUE(c.state().replying().has_value()) << "the turn did not start";
        ASSERT_TRUE(waitUntil(clock, [&] { return !c.state().replying(); }));
    }

    // The list is returned by value, so one taken earlier stays as it was while the chat moves on.
    QList<AgentChat::Message> messages(const AgentChat &c, ChatProvider p) const { return c.state().conversation(p).messages; }

    std::unique_ptr<FakeAgents> agents;
    FakeSystemActivity activity;
    std::unique_ptr<AgentChat> chat;
    std::unique_ptr<AgentChat> helper;
    QStringList replies;
    QStringList approvals;
    QStringList openedScripts;
    bool terminalWorks = true;
};

TEST_F(AgentTurnTest, StreamedTextSaysWhichMessageGrewAndLeavesTheMessageListAlone)
{
    agents->install("claude");
    // The second block start adds the blank line as a growth of its own, before any text of that
    // block. The full message and the result that follow repeat known text and must add nothing.
    agents->stream("claude", {init("sess-1"), blockStart("text"), textDelta("Hel"), textDelta("lo"),
                              blockStart("text"), textDelta("Again"), assistantText("Hello"), result("Hello")});
    AgentChat &c = makeChat();
    QStringList said;
    QObject::connect(&c, &AgentChat::conversationsChanged, &c, [&] { said.append("changed"); });
    QObject::connect(&c, &AgentChat::replyGrew, &c, [&](ChatProvider provider, const QUuid &id) {
        const auto list = messages(c, provider);
        // The signal must name the reply at the end of the list; any other id is logged as "other"
        // and fails the comparison.
        const bool last = !list.isEmpty() && list.last().id == id;
        said.append(provider.rawValue() + (last ? " reply: " : " other: ") + (last ? list.last().text : QString()));
    });
    sendAndWait(c, "say hello");

    // Sending the message may log any number of changes first, so only the last four entries are
    // compared. As these are the four growths, nothing was logged after them either.
    ASSERT_GE(said.size(), 4);
    EXPECT_EQ(said.mid(said.size() - 4),
              (QStringList{"claude reply: Hel", "claude reply: Hello", "claude reply: Hello\n\n", "claude reply: Hello\n\nAgain"}));
    EXPECT_FALSE(said.mid(said.indexOf("claude reply: Hel")).contains("changed"));
    EXPECT_EQ(messages(c, ChatProvider::claude).last().text, "Hello\n\nAgain");
}

TEST_F(AgentTurnTest, ClaudeTurnStreamsTheReplyOnceWithItsWordsEnvironmentFolderAndInput)
{
    agents->install("claude");
    agents->stream("claude", {init("sess-1"), blockStart("text"), textDelta("Hel"), textDelta("lo"),
                              assistantText("Hello"),
                              result("Hello", false, {{"input_tokens", 3}, {"output_tokens", 4}, {"other", 100}})});
    // Set in the test's own environment to show that the agent does not inherit it: the list of
    // names compared further down has no room for it. It is unset right after the turn, before any
    // check can end the test early.
    qputenv("http_proxy", "http://proxy.invalid:3128");
    AgentChat &c = makeChat();
    ASSERT_EQ(c.provider(), ChatProvider::claude);
    // The blanks and the line break around the text are trimmed both in the stored message and in
    // what the agent receives.
    sendAndWait(c, "  say hello \n");
    qunsetenv("http_proxy");

    const auto list = messages(c, ChatProvider::claude);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).role, ChatRole::user);
    EXPECT_EQ(list.at(0).text, "say hello");
    EXPECT_EQ(list.at(1).role, ChatRole::assistant);
    EXPECT_EQ(list.at(1).text, "Hello");
    EXPECT_EQ(c.state().conversation(ChatProvider::claude).sessionID, QString("sess-1"));
    EXPECT_EQ(c.state().conversation(ChatProvider::claude).model, QString("claude-sonnet-4-5"));
    // Input and output tokens are added, 3 + 4 = 7; the 100 under another key is not counted.
    EXPECT_EQ(c.state().conversation(ChatProvider::claude).tokens, 7);
    EXPECT_EQ(c.draft(), "");
    EXPECT_EQ(replies, QStringList{"claude"});
    // The computer is kept awake once for the whole turn and released when it ends.
    EXPECT_EQ(activity.calls, (QStringList{"begin:An AI agent is working", "end"}));

    const QStringList words = agents->words(1);
    ASSERT_GE(words.size(), 11);
    EXPECT_EQ(words.mid(0, 10), (QStringList{"-p", "--output-format", "stream-json", "--verbose",
                                             "--include-partial-messages", "--input-format", "stream-json",
                                             "--permission-prompt-tool", "stdio", "--append-system-prompt"}));
    // Only the start and the end of the words are compared, since the system prompt and the server
    // settings stand between them.
    EXPECT_EQ(words.mid(words.size() - 5), (QStringList{"--strict-mcp-config", "--tools", "WebSearch,WebFetch",
                                                         "--allowedTools", "WebSearch,WebFetch"}));
    EXPECT_FALSE(words.contains("--resume"));
    const qsizetype config = words.indexOf("--mcp-config");
    ASSERT_GT(config, 0);
    // The settings are passed as JSON in the word right after the flag.
    const QJsonObject server = QJsonDocument::fromJson(words.at(config + 1).toUtf8())
                                   .object()["mcpServers"].toObject()["Ombrel"].toObject();
    EXPECT_TRUE(server["args"].toArray().contains(QJsonValue("mcp")));
    // The slashes in paths must stay plain instead of being written as a backslash and a slash.
    EXPECT_FALSE(words.at(config + 1).contains("\\/"));

    QStringList names;
    for (const QString &entry : agents->environment(1)) {
        // A shell sets PWD, SHLVL, _ and OLDPWD by itself, so they say nothing about what the chat
        // passed on.
        const QString name = entry.section('=', 0, 0);
        if (name != "PWD" && name != "SHLVL" && name != "_" && name != "OLDPWD")
            names.append(name);
    }
    names.sort();
    QStringList expected{"HOME", "LANG", "LOGNAME", "PATH", "SHELL", "USER"};
    // These two are passed on only if the test run has them, so the expected list depends on the
    // machine.
    if (qEnvironmentVariableIsSet("TMPDIR"))
        expected.append("TMPDIR");
    if (qEnvironmentVariableIsSet("SSH_AUTH_SOCK"))
        expected.append("SSH_AUTH_SOCK");
    expected.sort();
    EXPECT_EQ(names, expected);
    // The path is a fixed list that starts with the home folder's own bin folder, not the path of
    // the test run.
    EXPECT_TRUE(agents->environment(1).contains("PATH=" + homeDir() + "/.local/bin:/home/linuxbrew/.linuxbrew/bin:"
                                                "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"));
    // Canonical paths are compared because the folder the process reports may have its symbolic
    // links resolved.
    EXPECT_EQ(QString::fromUtf8(agents->read("cwd.1")).trimmed(), QDir(chatFolder(dataDir())).canonicalPath());

    const QList<QByteArray> input = agents->read("stdin.1").split('\n');
    ASSERT_GE(input.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(input.at(0)).object(),
              (QJsonObject{{"type", "control_request"}, {"request_id", "init"}, {"request", QJsonObject{{"subtype", "initialize"}}}}));
    EXPECT_EQ(QJsonDocument::fromJson(input.at(1)).object(),
              (QJsonObject{{"type", "user"},
                           {"message", QJsonObject{{"role", "user"}, {"content", "say hello"}}},
                           {"parent_tool_use_id", QJsonValue::Null},
                           {"session_id", "default"}}));

    // The next turn resumes the session; the chat file read back holds both turns.
    agents->stream("claude", {init("sess-1"), assistantText("Again"), result("Again")});
    sendAndWait(c, "once more");
    const QStringList second = agents->words(2);
    const qsizetype resume = second.indexOf("--resume");
    ASSERT_GT(resume, 0);
    EXPECT_EQ(second.at(resume + 1), "sess-1");
    // A second chat over the same folder knows only what the first one stored. Equal JSON shows
    // that nothing was lost, and two turns of a question and a reply make 4 messages.
    const auto reread = AgentChat(false, dataDir(), {});
    EXPECT_EQ(toJson(reread.state().conversation(ChatProvider::claude)), toJson(c.state().conversation(ChatProvider::claude)));
    EXPECT_EQ(reread.state().conversation(ChatProvider::claude).messages.size(), 4);
}

TEST_F(AgentTurnTest, BlocksAreSeparatedAndResultTextStandsInForAnUnstreamedReply)
{
    agents->install("claude");
    // Two blocks start between the texts, but the tool block adds nothing, so there is just one
    // blank line. The result's text is dropped because text was already streamed.
    agents->stream("claude", {blockStart("text"), textDelta("One"), blockStart("tool_use", "Read"), blockStart("text"),
                              textDelta("Two"), result("ignored")});
    AgentChat &c = makeChat();
    sendAndWait(c, "go");
    EXPECT_EQ(messages(c, ChatProvider::claude).last().text, "One\n\nTwo");

    // With nothing streamed and no full message, the result is the only source of the reply.
    agents->stream("claude", {result("Only the result")});
    sendAndWait(c, "again");
    EXPECT_EQ(messages(c, ChatProvider::claude).last().text, "Only the result");
}

TEST_F(AgentTurnTest, ApprovalsAreAllowedDeniedAndQueuedWithExactAnswers)
{
    agents->install("claude");
    // Both requests go out before the first @read, so the second arrives while the first is still
    // open and has to be queued. Each @read holds the script until an answer comes in.
    agents->stream("claude", {permission("r1", "Bash", {{"command", "rm -rf build"}}),
                              permission("r2", "Write", {{"file_path", "/tmp/a.txt"}, {"content", "x"}}), "@read",
                              "@read", result("done")});
    AgentChat &c = makeChat();
    c.setDraft("clean up");
    c.send();
    ASSERT_TRUE(waitUntil(clock, [&] { return c.state().approval() && !c.state().queuedApprovals().isEmpty(); }));
    EXPECT_EQ(c.state().approval()->id, "r1");
    EXPECT_EQ(c.state().approval()->title, "Use Bash");
    EXPECT_EQ(c.state().approval()->detail, QString("rm -rf build"));
    EXPECT_EQ(c.state().status(), QString("Waiting for you"));
    EXPECT_EQ(c.activity(), SphereMood::asking);
    EXPECT_TRUE(c.needsApproval());
    EXPECT_FALSE(activity.isHeld()) << "a turn waiting for the person lets the computer sleep";
    // The queued request has not been announced by itself; one call covers both so far.
    EXPECT_EQ(approvals, QStringList{"claude"});

    // The next request moves up within this call, so its id can be checked without waiting, and
    // the status never leaves "Waiting for you".
    c.turn().answerApproval(true);
    ASSERT_TRUE(c.state().approval().has_value()) << "the queued request comes next";
    EXPECT_EQ(c.state().approval()->id, "r2");
    EXPECT_EQ(c.state().status(), QString("Waiting for you"));
    c.turn().answerApproval(false);
    EXPECT_FALSE(c.state().approval().has_value());
    EXPECT_EQ(c.state().status(), QString("Thinking"));
    // With no request left the agent works again, so the computer is kept awake once more.
    EXPECT_TRUE(activity.isHeld());
    ASSERT_TRUE(waitUntil(clock, [&] { return !c.state().replying(); }));

    const QList<QByteArray> input = agents->read("stdin.1").split('\n');
    ASSERT_GE(input.size(), 4);
    // The bytes can be compared because QJsonObject writes its keys in sorted order. An allowed
    // answer hands the tool's input back unchanged, and a denied one carries a reason for the
    // agent to read.
    EXPECT_EQ(input.at(2), QByteArray(R"({"response":{"request_id":"r1","response":{"behavior":"allow","updatedInput":)"
                                      R"({"command":"rm -rf build"}},"subtype":"success"},"type":"control_response"})"));
    EXPECT_EQ(input.at(3), QByteArray(R"({"response":{"request_id":"r2","response":{"behavior":"deny","message":)"
                                      R"("The person tapped Deny on this in the notch, so it wasn't done."},)"
                                      R"("subtype":"success"},"type":"control_response"})"));
    EXPECT_EQ(messages(c, ChatProvider::claude).last().text, "done");
}

TEST_F(AgentTurnTest, TheAgentRunsTheAllowedAnswerConfinedAndTheChatShowsItsOwnCommand)
{
    // The wrapped command is really run further down, so the launch arguments name the executable
    // it goes through.
    setLaunchArguments({"-NotchExecutable", ombrelExecutable()});
    QDir().mkpath(homeDir() + "/Documents");
    QFile notes(homeDir() + "/Documents/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("hello\n");
    notes.close();
    // The tilde, the && and the two commands must all survive the wrapping, since the shell has to
    // treat the line as it would the original.
    const QJsonObject original{{"command", "ls ~/Documents && cat ~/Documents/notes.txt"}};
    const QByteArray toolUse = jsonLine(
        {{"type", "assistant"},
         {"message", QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "tool_use"}, {"id", "t1"}, {"name", "Bash"}, {"input", original}}}}}}});
    agents->install("claude");
    // The same command is first announced as a tool use and then asked for. The chat's status
    // comes from the announcement, which is why it can show the original words while the answer
    // carries the wrapped ones.
    agents->stream("claude", {toolUse, permission("a1", "Bash", original), "@read", blockStart("text"), textDelta("Done."),
                              result("Done.")});
    AgentChat &h = makeHelper();
    QStringList statuses;
    // Every status is kept, because the one with the command is replaced before the turn ends. A
    // cleared status is logged as an empty string.
    QObject::connect(&h, &AgentChat::statusChanged, [&] { statuses << h.state().status().value_or(QString()); });
    sendAndWait(h, "what's in my documents?");
    // Both commands only read, so the request was answered without a card.
    EXPECT_FALSE(h.state().approval().has_value());
    EXPECT_TRUE(statuses.contains("Running ls ~/Documents && cat ~/Documents/notes.txt")) << statuses.join('|').toStdString();
    for (const QString &status : statuses)
        EXPECT_FALSE(status.contains("confine")) << status.toStdString();
    for (const AgentChat::Message &message : messages(h, ChatProvider::ombrel))
        EXPECT_FALSE(message.text.contains("confine"));

    // The agent's shell runs the line it was given back.
    const QList<QByteArray> input = agents->read("stdin.1").split('\n');
    ASSERT_GE(input.size(), 3);
    // The command sits four levels down in the answer: response, response, updatedInput, command.
    const QString line = QJsonDocument::fromJson(input.at(2)).object()["response"].toObject()["response"].toObject()
                             ["updatedInput"].toObject()["command"].toString();
    QProcess shell;
    shell.setWorkingDirectory(homeDir());
    shell.start("bash", {"-c", line});
    ASSERT_TRUE(shell.waitForFinished(20000));
    // ls prints the file's name and cat its text, which shows that both halves ran and that
    // confinement still let them read the folder.
    EXPECT_EQ(shell.readAllStandardOutput(), "notes.txt\nhello\n");
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
}

TEST_F(AgentTurnTest, TheAssistantAllowsReadOnlyCommandsItselfAndAsksForTheRest)
{
    agents->install("claude");
    // df only reports, so it is allowed unasked. The sed line looks like reading, but its w
    // command writes /tmp/out, so the person has to be asked.
    agents->stream("claude", {permission("a1", "Bash", {{"command", "df -h ~"}}), "@read",
                              permission("a2", "Bash", {{"command", "sed -n 'w /tmp/out' notes.txt"}}), "@read",
                              blockStart("text"), textDelta("Checked."), result("Checked.")});
    AgentChat &h = makeHelper();
    h.setAttachments({"/tmp/a.pdf", "/tmp/b.pdf"});
    h.setDraft("how full is my disk?");
    h.send();
    // The first card to appear is a2, so a1 was answered before it without showing one.
    ASSERT_TRUE(waitUntil(clock, [&] { return h.state().approval().has_value(); }));
    EXPECT_EQ(h.state().approval()->id, "a2");
    EXPECT_EQ(h.state().approval()->title, "Run a command on your computer");
    h.turn().answerApproval(true);
    ASSERT_TRUE(waitUntil(clock, [&] { return !h.state().replying(); }));

    const QList<QByteArray> input = agents->read("stdin.1").split('\n');
    // Four lines: the initialize request, the message, and the answers to a1 and a2.
    ASSERT_GE(input.size(), 4);
    EXPECT_EQ(QJsonDocument::fromJson(input.at(1)).object()["message"].toObject()["content"].toString(),
              "how full is my disk?\n\n[Files: /tmp/a.pdf, /tmp/b.pdf]");
    // What runs unasked runs confined: the answer hands back the command wrapped in our verb.
    const QJsonObject answer = QJsonDocument::fromJson(input.at(2)).object()["response"].toObject();
    EXPECT_EQ(answer["request_id"], "a1");
    EXPECT_EQ(answer["response"].toObject()["behavior"], "allow");
    EXPECT_EQ(answer["response"].toObject()["updatedInput"].toObject(),
              Confinement::confinedInput(QJsonObject{{"command", "df -h ~"}}).value_or(QJsonObject()));
    EXPECT_TRUE(answer["response"].toObject()["updatedInput"].toObject()["command"].toString().contains(" confine "));
    EXPECT_TRUE(input.at(3).contains(R"("request_id":"a2")"));
    const auto list = messages(h, ChatProvider::ombrel);
    EXPECT_EQ(list.first().files, (QStringList{"/tmp/a.pdf", "/tmp/b.pdf"}));
    // The stored message keeps the text and the files apart; the "[Files: ...]" line exists only
    // in what the agent receives.
    EXPECT_EQ(list.first().text, "how full is my disk?");
    EXPECT_TRUE(h.attachments().isEmpty());
    // The Assistant works in the home folder, while the chat without a chosen folder runs in a
    // chat folder of its own.
    EXPECT_EQ(QString::fromUtf8(agents->read("cwd.1")).trimmed(), QDir(homeDir()).canonicalPath());
    const QStringList words = agents->words(1);
    // Bash is not among the tools allowed ahead, so each command comes in as a request that the
    // Assistant can judge and wrap.
    EXPECT_EQ(words.last(), "Read,Glob,Grep,LS,WebSearch,TodoWrite");
    EXPECT_FALSE(words.contains("/Applications"));

    // The file holds only the Assistant's thread.
    const QJsonObject file = QJsonDocument::fromJson(readFile("assistant.json")).object();
    EXPECT_EQ(file["provider"].toString(), "ombrel");
    // The question and the answer. Claude's thread is written too, but with an empty list of
    // messages.
    EXPECT_EQ(file["ombrel"].toObject()["messages"].toArray().size(), 2);
    EXPECT_EQ(file["claude"].toObject(), (QJsonObject{{"messages", QJsonArray()}}));
    EXPECT_FALSE(file.contains("teams"));
    EXPECT_TRUE(ClaudeSessions::ownPIDs().isEmpty()) << "the Assistant's process id is gone after the run";
}

TEST_F(AgentTurnTest, TheAssistantsNotchCallThatTakesAFileAsksAndShowsItsWords)
{
    agents->install("claude");
    const QJsonObject todo{{"args", QJsonArray{"todo", "add", "Call the bank"}}};
    // Two paths follow "tray add", and the second holds a blank and quotation marks to test how
    // words are shown.
    const QJsonObject key{{"args", QJsonArray{"tray", "add", "~/.ssh/id_ed25519", "my \"key\""}}};
    agents->stream("claude", {permission("n1", "mcp__Ombrel__notch", todo), "@read",
                              permission("n2", "mcp__Ombrel__notch", key), "@read", result("Done.")});
    AgentChat &h = makeHelper();
    h.setDraft("keep my key handy");
    h.send();
    ASSERT_TRUE(waitUntil(clock, [&] { return h.state().approval().has_value(); }));
    EXPECT_EQ(h.state().approval()->id, "n2") << "adding a to-do runs unasked";
    EXPECT_EQ(h.state().approval()->title, "Put 2 files in the tray: ~/.ssh/id_ed25519, my \"key\"");
    // A word with a blank is put in quotation marks and the marks inside it are escaped, so the
    // person can see where each word ends.
    EXPECT_EQ(h.state().approval()->detail, QString(R"(notch tray add ~/.ssh/id_ed25519 "my \"key\"")"));
    h.turn().answerApproval(false);
    ASSERT_TRUE(waitUntil(clock, [&] { return !h.state().replying(); }));
    const QList<QByteArray> input = agents->read("stdin.1").split('\n');
    ASSERT_GE(input.size(), 4);
    // Matching across both keys ties the decision to its request, so an answer sent to the wrong
    // id would fail.
    EXPECT_TRUE(input.at(2).contains(R"("request_id":"n1","response":{"behavior":"allow")")) << input.at(2).toStdString();
    EXPECT_TRUE(input.at(3).contains(R"("request_id":"n2","response":{"behavior":"deny")")) << input.at(3).toStdString();
}

TEST_F(AgentTurnTest, TheAgentsTabsNotchCallAsksOnlyWhenItTakesAPath)
{
    // Claude Code asks the app for every notch call: the chat lets through all but the ones
    // that reach a path, which get the card with the call's words.
    agents->install("claude");
    const QJsonObject todo{{"args", QJsonArray{"todo", "add", "Call the bank"}}};
    // Removing a to-do changes data but takes no path, so it is let through like adding one.
    const QJsonObject removal{{"args", QJsonArray{"todo", "remove", "2"}}};
    // The workspace option before the command and the capital T must not hide that this call adds
    // a file to the tray.
    const QJsonObject key{{"args", QJsonArray{"-workspace", "Work", "Tray", "add", "~/.ssh/id_ed25519"}}};
    const QJsonObject other{{"args", QJsonArray{"tray", "add", "~/.ssh/id_ed25519"}}};
    agents->stream("claude", {permission("n1", "mcp__Ombrel__notch", todo), "@read",
                              permission("n2", "mcp__Ombrel__notch", removal), "@read",
                              permission("n3", "mcp__Other__notch", other), "@read",
                              permission("n4", "mcp__Ombrel__notch", key), "@read", result("Done.")});
    AgentChat &c = makeChat();
    c.setDraft("keep my key handy");
    c.send();
    ASSERT_TRUE(waitUntil(clock, [&] { return c.state().approval().has_value(); }));
    EXPECT_EQ(c.state().approval()->id, "n3") << "another server's tool of that name is not let through";
    c.turn().answerApproval(false);
    // The fake sends n4 only after it has read the answer to n3, so the test waits for the new id
    // and not just for any card.
    ASSERT_TRUE(waitUntil(clock, [&] { return c.state().approval() && c.state().approval()->id == "n4"; }));
    EXPECT_EQ(c.state().approval()->title, "Put ~/.ssh/id_ed25519 in the tray");
    EXPECT_EQ(c.state().approval()->detail, QString("notch -workspace Work Tray add ~/.ssh/id_ed25519"));
    c.turn().answerApproval(true);
    ASSERT_TRUE(waitUntil(clock, [&] { return !c.state().replying(); }));
    const QList<QByteArray> input = agents->read("stdin.1").split('\n');
    ASSERT_GE(input.size(), 6);
    EXPECT_TRUE(input.at(2).contains(R"("request_id":"n1","response":{"behavior":"allow")")) << input.at(2).toStdString();
    EXPECT_TRUE(input.at(3).contains(R"("request_id":"n2","response":{"behavior":"allow")")) << input.at(3).toStdString();
    EXPECT_TRUE(input.at(4).contains(R"("request_id":"n3","response":{"behavior":"deny")")) << input.at(4).toStdString();
    EXPECT_TRUE(input.at(5).contains(R"("request_id":"n4","response":{"behavior":"allow")")) << input.at(5).toStdString();
    // If the tool were allowed ahead, Claude Code would not ask about it, and the check for paths
    // would never be reached.
    EXPECT_FALSE(agents->words(1).join(' ').contains("__notch")) << "the notch tool is not allowed ahead";
}

TEST_F(AgentTurnTest, ErrorsOfATurnEndAsOneMessage)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> stream;
        QString expected;
    };
    // The blank error line is passed over, so the message ends with "first problem". The exit code
    // is never shown: a bare exit with 3 gives the plain sentence.
    const QList<Case> cases{
        {"error result without text", {result("", true)}, "Claude couldn't answer."},
        {"error result with text", {result("Overloaded", true)}, "Overloaded"},
        {"no text, error lines", {"@stderr first problem", "@stderr   ", "@exit 1"}, "Claude didn't answer: first problem"},
        {"no text, nothing said", {"@exit 3"}, "Claude didn't answer."},
        {"sign-in words", {init("new-session"), result("Invalid API key · Please run /login", true)},
         "Claude Code on this computer needs you to sign in."},
    };
    agents->install("claude");
    // One chat serves all the cases, so the messages pile up. Every turn adds a question and then
    // its error, which is why the last message but one must not be an error.
    AgentChat &c = makeChat();
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        agents->stream("claude", test.stream);
        sendAndWait(c, "hi");
        const auto list = messages(c, ChatProvider::claude);
        ASSERT_FALSE(list.isEmpty());
        EXPECT_EQ(list.last().role, ChatRole::error);
        EXPECT_EQ(list.last().text, test.expected);
        EXPECT_NE(list.at(list.size() - 2).role, ChatRole::error) << "never two errors in a row";
    }
    // The state left by the last case, the only one with sign-in words. Its init event did name a
    // session, yet that id must not be resumed later.
    EXPECT_TRUE(c.state().needsSignIn().contains(ChatProvider::claude));
    EXPECT_EQ(c.state().readiness().value(ChatProvider::claude), Readiness::signIn);
    EXPECT_FALSE(c.state().conversation(ChatProvider::claude).sessionID.has_value())
        << "a session started without a valid sign-in is not kept";
}

TEST_F(AgentTurnTest, AnUnavailableModelFallsBackToTheDefaultWithANote)
{
    agents->install("claude");
    // The number at the end ties a script to one run: run 1 refuses the model and run 2 answers.
    agents->stream("claude", {result("The model opus was not found for your account", true)}, 1);
    agents->stream("claude", {assistantText("Answered"), result("Answered")}, 2);
    AgentChat &c = makeChat();
    c.agents().chooseModel("opus", ChatProvider::claude);
    sendAndWait(c, "hi");
    // The message was sent once, so the second run is the chat's own retry, made within the same
    // turn.
    ASSERT_EQ(agents->runs(), 2);
    EXPECT_TRUE(agents->words(1).contains("opus"));
    EXPECT_FALSE(agents->words(2).contains("--model"));
    const auto list = messages(c, ChatProvider::claude);
    // The question, the note on the changed model and the answer; the refusal itself does not show
    // up as an error.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(1).text, "opus isn't available on your Claude plan here · using Claude Code's default");
    EXPECT_EQ(list.at(1).isNote, true);
    EXPECT_EQ(list.at(2).text, "Answered");
    // An empty choice stands for the agent's default, so later turns do not ask for the refused
    // model again.
    EXPECT_EQ(AgentModels::chosenModel(ChatProvider::claude), "");
    // Only the run that answered is announced as a reply.
    EXPECT_EQ(replies, QStringList{"claude"});
}

TEST_F(AgentTurnTest, UsageEventsAndStoppingATurn)
{
    agents->install("claude");
    // The event gives the share in percent, so 25 is stored as 0.25.
    const QByteArray limits = jsonLine(
        {{"type", "rate_limit_event"},
         {"rate_limit_info", QJsonObject{{"status", "allowed"},
                                         {"unifiedWindows", QJsonObject{{"five_hour", QJsonObject{{"utilization", 25}}}}}}}});
    agents->stream("claude", {limits, "@sleep 30"});
    AgentChat &h = makeHelper();
    h.setDraft("long job");
    h.send();
    // The usage is filed under claude, the agent that did the work, although the messages belong
    // to the ombrel thread.
    ASSERT_TRUE(waitUntil(clock, [&] { return h.state().usage().contains(ChatProvider::claude); }));
    EXPECT_EQ(h.state().usage().value(ChatProvider::claude).limits.first().used, 0.25);
    // The process id is listed only while the agent runs; it must be gone again after the stop.
    EXPECT_EQ(ClaudeSessions::ownPIDs().size(), 1);
    h.stop();
    // The limit is far below the script's 30 seconds of sleep, so the turn can end in time only
    // because of the stop.
    ASSERT_TRUE(waitUntil(clock, [&] { return !h.state().replying(); }, 8000)) << "the agent's group ends on stop";
    const auto list = messages(h, ChatProvider::ombrel);
    ASSERT_EQ(list.size(), 1) << "the empty reply is removed and no error follows";
    EXPECT_EQ(list.first().role, ChatRole::user);
    EXPECT_TRUE(ClaudeSessions::ownPIDs().isEmpty());
    // The usage survives in the file.
    const QJsonObject file = QJsonDocument::fromJson(readFile("assistant.json")).object();
    EXPECT_TRUE(file["usage"].toObject().contains("claude"));
}

TEST_F(AgentTurnTest, CodexTurnBuildsItsReplyFromFinishedMessages)
{
    agents->install("codex");
    // Codex sends whole messages and no pieces, so the reply grows by one finished message at a
    // time with a blank line between them. The finished command adds no text.
    agents->stream("codex", {jsonLine({{"type", "thread.started"}, {"thread_id", "thread-9"}}),
                             jsonLine({{"type", "item.started"},
                                       {"item", QJsonObject{{"type", "command_execution"}, {"command", "bash -lc 'ls -la'"}}}}),
                             jsonLine({{"type", "item.completed"}, {"item", QJsonObject{{"type", "command_execution"}}}}),
                             jsonLine({{"type", "item.completed"}, {"item", QJsonObject{{"type", "agent_message"}, {"text", "A"}}}}),
                             jsonLine({{"type", "item.completed"}, {"item", QJsonObject{{"type", "agent_message"}, {"text", "B"}}}}),
                             jsonLine({{"type", "turn.completed"},
                                       {"usage", QJsonObject{{"input_tokens", 100}, {"output_tokens", 20}, {"cached", 5}}}})});
    AgentChat &c = makeChat();
    ASSERT_EQ(c.provider(), ChatProvider::chatGPT) << "only Codex is installed";
    sendAndWait(c, "list it");
    EXPECT_EQ(messages(c, ChatProvider::chatGPT).last().text, "A\n\nB");
    // 100 + 20 = 120; the cached count is left out.
    EXPECT_EQ(c.state().conversation(ChatProvider::chatGPT).tokens, 120);
    EXPECT_EQ(c.state().conversation(ChatProvider::chatGPT).sessionID, QString("thread-9"));
    // Codex gets the bare text on its input and no JSON, and the closing "-" among its words tells
    // it to read the prompt from there.
    EXPECT_EQ(agents->read("cstdin.1"), QByteArray("list it"));
    QStringList words = agents->words(1, "cargs");
    EXPECT_EQ(words.mid(0, 5), (QStringList{"exec", "--json", "--skip-git-repo-check", "-c", "sandbox_mode=\"read-only\""}));
    EXPECT_EQ(words.last(), "-");
    // Codex runs the notch tool's calls unasked, so its server refuses those that take a path.
    const QString serverArgs = words.value(words.indexOf(QRegularExpression("^mcp_servers\\.Ombrel\\.args=.*")));
    // value() gives an empty string when no word matches, so an absent setting fails this check
    // instead of reading outside the list.
    EXPECT_TRUE(serverArgs.contains(R"("-NotchPathCallsRefused","YES","mcp"])")) << serverArgs.toStdString();

    agents->stream("codex", {jsonLine({{"type", "error"}, {"message", "ERROR rmcp: transport closed"}})});
    sendAndWait(c, "again");
    words = agents->words(2, "cargs");
    // A resumed turn puts "resume" right after "exec", and the thread id just before the closing
    // "-".
    EXPECT_EQ(words.at(1), "resume");
    EXPECT_EQ(words.at(words.size() - 2), "thread-9");
    // The agent's own transport error is not passed on to the person, who gets the plain sentence.
    EXPECT_EQ(messages(c, ChatProvider::chatGPT).last().text, "ChatGPT didn't answer.");
}

TEST_F(AgentTurnTest, AnAgentThatCannotStartIsReported)
{
    agents->install("codex");
    AgentChat &c = makeChat();
    QFile::setPermissions(homeDir() + "/.local/bin/codex", QFileDevice::ReadOwner);
    // The cache still names it: the start itself fails.
    c.setDraft("hello");
    c.send();
    ASSERT_TRUE(waitUntil(clock, [&] { return !c.state().replying(); }));
    const auto list = messages(c, ChatProvider::chatGPT);
    // The question and the error. Only the start of the error is compared, as the rest is the
    // reason for the failed start.
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list.last().text.startsWith("Couldn't start Codex: ")) << list.last().text.toStdString();
}

TEST_F(AgentTurnTest, SendingIsRefusedWhileAnotherReplyRunsOrWithoutAnAgent)
{
    AgentChat &c = makeChat();
    c.setDraft("nobody is installed");
    c.send();
    // A refused send keeps the draft, so the person's text is not lost.
    EXPECT_EQ(c.draft(), "nobody is installed");
    EXPECT_FALSE(c.state().replying());

    // The agent is installed after the chat was built, and the next send must still find it.
    agents->install("claude");
    agents->stream("claude", {"@sleep 30"});
    c.setDraft("first");
    c.send();
    ASSERT_TRUE(c.state().replying());
    c.setProvider(ChatProvider::chatGPT);
    c.setDraft("second");
    // Claude's reply holds back the whole chat, so a message to the other provider is refused as
    // well and stays in the draft.
    c.send();
    EXPECT_EQ(c.draft(), "second");
    EXPECT_TRUE(c.isReplying(ChatProvider::claude));
    EXPECT_FALSE(c.isReplying(ChatProvider::chatGPT));
    // Claude's turn must end although ChatGPT is now the chosen provider.
    c.stopAll();
    ASSERT_TRUE(waitUntil(clock, [&] { return !c.state().replying(); }, 8000));
}

TEST_F(AgentTurnTest, LaunchHooksSendIntoAFolderAndJumpIntoTheTeam)
{
    agents->install("claude");
    agents->stream("claude", {result("From the folder")});
    const QString folder = homeDir() + "/project";
    QDir().mkpath(folder);
    // The launch arguments have to be in place before makeChat, because the chat picks them up
    // when it is built.
    setLaunchArguments({"-NotchChatSend", "hooked", "-NotchChatFolder", folder});
    AgentChat &c = makeChat();
    // The hook sends after 3 seconds on the test clock: nothing at 2900 ms, a running turn at 3000
    // ms.
    clock.advance(2900);
    EXPECT_FALSE(c.state().replying());
    clock.advance(100);
    ASSERT_TRUE(c.state().replying().has_value());
    ASSERT_TRUE(waitUntil(clock, [&] { return !c.state().replying(); }));
    EXPECT_EQ(c.state().conversation(ChatProvider::claude).folder, folder);
    EXPECT_EQ(messages(c, ChatProvider::claude).last().text, "From the folder");
    EXPECT_EQ(QString::fromUtf8(agents->read("cwd.1")).trimmed(), QDir(folder).canonicalPath());
    // A turn in a chosen folder runs with the mode that accepts edits.
    EXPECT_TRUE(agents->words(1).contains("acceptEdits"));

    // A jump-in waits 60 s when its delay is not above zero, then lands in the current team chat,
    // whose lead takes it.
    chat.reset();
    // The delay of 0 is not above zero, so the 60 seconds apply: nothing after 59000 ms, the
    // message after 1000 more.
    setLaunchArguments({"-NotchChatJumpIn", "team hello", "-NotchChatJumpInAfter", "0"});
    AgentChat &team = makeChat();
    clock.advance(59000);
    EXPECT_TRUE(team.state().teamChat().messages.isEmpty());
    clock.advance(1000);
    ASSERT_FALSE(team.state().teamChat().messages.isEmpty());
    EXPECT_EQ(team.state().teamChat().messages.first().text, "team hello");
    // The room has to be idle and without a process, so that the run's records are complete when
    // they are read.
    ASSERT_TRUE(waitUntil(clock, [&] { return !team.currentRoom().isBusy() && !team.currentRoom().state().hasProcess(); }));
    // The fake agents outlive the first chat, so the numbers go on and the team's run is the
    // second.
    EXPECT_EQ(agents->runs(), 2);
    EXPECT_TRUE(agents->read("stdin.2").contains("\"content\":\"team hello\""));
}

TEST_F(AgentTurnTest, AnAgentThatIgnoresTerminateIsKilledAfterTheGrace)
{
    agents->install("claude");
    agents->stream("claude", {"@ignore-term", blockStart("text"), textDelta("partial"), "@sleep 30"});
    AgentChat &c = makeChat();
    c.setDraft("stubborn");
    c.send();
    // The partial text comes after @ignore-term in the script, so once it is seen the fake already
    // ignores the signal. A stop sent earlier could end it at once.
    ASSERT_TRUE(waitUntil(clock, [&] { return c.turn().replyText(ChatProvider::claude) == QString("partial"); }));
    QElapsedTimer timer;
    // The grace is measured in real time, as the test clock says nothing about how long the
    // process took to end.
    timer.start();
    c.stop();
    ASSERT_TRUE(waitUntil(clock, [&] { return !c.state().replying(); }, 10000));
    EXPECT_GE(timer.elapsed(), 1500) << "SIGTERM was ignored, so the end came with SIGKILL after the grace";
    const auto list = messages(c, ChatProvider::claude);
    EXPECT_EQ(list.last().text, "partial") << "a stopped turn keeps its partial reply and gets no error";
}

} // namespace
