/*
 * Runs the `team-mcp` command as a child process, feeds it JSON-RPC messages one per line, and
 * checks the replies it prints. The bridge helper writes the whole input at once, closes it and
 * polls until the child ends. A valid tool call goes into an inbox file that must already exist,
 * and the child then waits for an answer. In one test a Teammate in the test process reads that
 * inbox and answers; in the others nobody does, so they see refusals, protocol errors or an
 * unconfirmed delivery.
 */
#include "TestEnvironment.h"

#include "command/TeamToolBridge.h"
#include "team/TeamFiles.h"
#include "team/Teammate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Builds one message on one line: the compact form has no line breaks of its own, so the added
// newline is what ends the message.
QByteArray request(const QJsonValue &id, const QString &method, const QJsonObject &params = {})
{
    QJsonObject message{{"jsonrpc", "2.0"}, {"method", method}};
    // An undefined id leaves the key out. A null one, which {} also makes, is written as
    // "id":null.
    if (!id.isUndefined())
        message.insert("id", id);
    if (!params.isEmpty())
        message.insert("params", params);
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

QJsonObject askCall(const QString &teammate, const QString &task, const QString &title = "Docs")
{
    return {{"name", "ask"}, {"arguments", QJsonObject{{"teammate", teammate}, {"title", title}, {"task", task}}}};
}

class TeamToolBridgeTest : public DataFolderTest
{
protected:
    // The replies are kept in the order they were printed. The status is the exit code, or -1 when
    // the child crashed.
    struct Run
    {
        QList<QJsonObject> replies;
        QByteArray error;
        int status = -1;
    };

    // Runs `ombrel team-mcp <inbox> <names>` on the input; `answering` is run while it waits.
    Run bridge(const QString &inbox, const QByteArray &input, const std::function<void()> &answering = {})
    {
        QProcess process;
        process.setEnvironment(childEnvironment(homeDir()));
        process.start(ombrelExecutable(), {"team-mcp", inbox, "Claude,Codex 2"});
        // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        // The end of input is what lets the child finish; without it the loop below would run to
        // its deadline.
        process.closeWriteChannel();
        QDeadlineTimer deadline(20000);
        // One long wait would not do: the child may be waiting for an answer that this process has
        // to give. Each pass lets `answering` run, delivers pending events and then waits at most
        // 10 ms for the child to end.
        while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            if (answering)
                answering();
            QCoreApplication::processEvents();
            process.waitForFinished(10);
        }
        Run run;
        // Splitting leaves an empty piece after the last newline, which is skipped. A line that is
        // not a JSON object still counts as a reply, as an empty object, so the size checks notice
        // stray output.
        for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                run.replies.append(QJsonDocument::fromJson(line).object());
        }
        run.error = process.readAllStandardError();
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return run;
    }

    // Missing levels read as empty values, so a protocol error, which has no result, gives an
    // empty string here.
    static QString text(const QJsonObject &reply)
    {
        return reply["result"].toObject()["content"].toArray().at(0).toObject()["text"].toString();
    }
};

TEST_F(TeamToolBridgeTest, ASessionIsAnsweredInOrderWithTheIdsAsTheyCame)
{
    const Run run = bridge(path("none.jsonl"),
                           request(1, "initialize", {{"protocolVersion", "2024-11-05"}}) + request({}, "notifications/initialized")
                               + request(QJsonValue::Null, "ping") + request("p", "ping") + "not json\n" + request(3.5, "resources/list")
                               + request(4, "initialize", {{"protocolVersion", "1999-01-01"}}));
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    // Seven lines go in and five replies come out: the two messages with a null id, the
    // notification and the first ping, are not answered.
    ASSERT_EQ(run.replies.size(), 5);
    EXPECT_EQ(run.replies[0]["id"], 1);
    EXPECT_EQ(run.replies[0]["result"].toObject()["protocolVersion"], "2024-11-05");
    EXPECT_EQ(run.replies[0]["result"].toObject()["serverInfo"].toObject()["name"], "team");
    EXPECT_EQ(run.replies[1]["id"], "p");
    EXPECT_EQ(run.replies[1]["result"].toObject(), QJsonObject());
    EXPECT_EQ(run.replies[2]["id"], QJsonValue::Null);
    EXPECT_EQ(run.replies[2]["error"].toObject(), QJsonObject({{"code", -32700}, {"message", "Parse error"}}));
    // A fractional id must come back unchanged, neither rounded nor turned into a string.
    EXPECT_EQ(run.replies[3]["id"], 3.5);
    EXPECT_EQ(run.replies[3]["error"].toObject(), QJsonObject({{"code", -32601}, {"message", "Method not found"}}));
    // A version the bridge doesn't speak is answered with the newest it does.
    EXPECT_EQ(run.replies[4]["result"].toObject()["protocolVersion"], "2025-11-25");
}

// The bridge reads its wire as the notch's tool server does: an id that is neither string,
// number nor null gets -32600 with a null id, and a last line the end of input cut off is a
// parse error with a null id, whatever id it began with.
TEST_F(TeamToolBridgeTest, InvalidIdsAndACutLastLineAreAnsweredWithANullId)
{
    // The newlines are separate literals because \n is not an escape inside a raw string. The
    // third message lacks both its closing brace and its newline.
    const Run run = bridge(path("none.jsonl"),
                           R"({"jsonrpc":"2.0","id":true,"method":"ping"})" "\n"
                           R"({"jsonrpc":"2.0","id":{"a":1},"method":"tools/call","params":{"name":"ask"}})" "\n"
                           R"({"jsonrpc":"2.0","id":7,"method":"ping")");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.replies.size(), 3);
    // The second message is a tool call, yet its object id is refused first, so it gets a protocol
    // error and no tool result.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(run.replies[i]["id"], QJsonValue::Null);
        EXPECT_EQ(run.replies[i]["error"].toObject(), QJsonObject({{"code", -32600}, {"message", "Invalid Request"}}));
    }
    EXPECT_EQ(run.replies[2]["id"], QJsonValue::Null);
    EXPECT_EQ(run.replies[2]["error"].toObject(), QJsonObject({{"code", -32700}, {"message", "Parse error"}}));
}

TEST_F(TeamToolBridgeTest, RefusalsWriteNothingAndAMissingInboxIsSaidAtOnce)
{
    const QString inbox = path("inbox.jsonl");
    // The inbox exists and is empty, so the refusals come from the arguments and the file can show
    // that nothing was added.
    ASSERT_TRUE(TeamFiles::writePrivateFile(inbox, {}));
    const Run run = bridge(inbox, request(1, "tools/call", askCall("Ada", "write docs")) + request(2, "tools/call", askCall("claude", "   "))
                                      + request(3, "tools/call", {{"name", "wait_for"}}) + request(4, "tools/list"));
    ASSERT_EQ(run.replies.size(), 4);
    EXPECT_EQ(text(run.replies[0]), "No teammate called Ada. Available: Claude, Codex 2.");
    // A refused call is a normal result marked isError, not a JSON-RPC error, so the caller gets
    // the text as the tool's answer.
    EXPECT_TRUE(run.replies[0]["result"].toObject()["isError"].toBool());
    EXPECT_EQ(text(run.replies[1]), "Give them the task: its goal and the files they own.");
    // A call with no arguments at all is answered like one whose task is only spaces.
    EXPECT_EQ(text(run.replies[2]), "Give them the task: its goal and the files they own.");
    const QJsonArray tools = run.replies[3]["result"].toObject()["tools"].toArray();
    ASSERT_EQ(tools.size(), 2);
    EXPECT_TRUE(tools.at(0).toObject()["inputSchema"].toObject()["properties"].toObject()["teammate"].toObject()["description"].toString().startsWith(
        "Who, by name: Claude, Codex 2, new Claude Code, new Codex. "));
    EXPECT_EQ(readFile("inbox.jsonl"), QByteArray()) << "refusals reach no inbox";

    // Even the folder is missing here, and the call itself is valid, so the reply is about the
    // inbox alone.
    const Run missing = bridge(path("gone/inbox.jsonl"), request(1, "tools/call", askCall("Claude", "write docs")));
    ASSERT_EQ(missing.replies.size(), 1);
    EXPECT_EQ(text(missing.replies[0]), "The notch isn't listening right now; do it yourself.");
    EXPECT_FALSE(QFile::exists(path("gone/inbox.jsonl"))) << "the bridge never makes an inbox";
}

TEST_F(TeamToolBridgeTest, TheAppAnswersThroughTheInbox)
{
    // Lives in the test process and plays the app's side. Both callbacks are set before the child
    // starts, since readInbox runs from the first pass of the wait.
    Teammate member("m-1", path("Chat"));
    QStringList asked;
    member.onAsk = [&](const QString &to, const QString &title, const QString &task) {
        asked << to << title << task;
        return Teammate::Answer{"Claude accepted it", false};
    };
    member.onStartChat = [&](const QString &title, const QStringList &people, const QString &task) {
        asked << title << people.join('+') << task;
        return Teammate::Answer{"Opened", false};
    };
    // The path comes from the member, so the child writes to the same file that readInbox reads.
    const QString inbox = member.inbox();
    ASSERT_TRUE(TeamFiles::writePrivateFile(inbox, {}));
    const Run run = bridge(inbox,
                           request(1, "tools/call", askCall("CLAUDE", " write docs ", "  ")) + request(2, "tools/call", askCall("new Codex", "icons"))
                               + request(3, "tools/call", {{"name", "start_chat"}, {"arguments", QJsonObject{{"title", " T "}, {"people", "Codex"}, {"task", "x"}}}}),
                           [&] { member.readInbox(); });
    ASSERT_EQ(run.replies.size(), 3);
    EXPECT_EQ(text(run.replies[0]), "Claude accepted it");
    EXPECT_FALSE(run.replies[0]["result"].toObject()["isError"].toBool());
    EXPECT_EQ(text(run.replies[2]), "Opened");
    // Both callbacks append to one list, so this checks order as well as values. For `ask` the
    // name keeps its upper case, the blank title became "A task" and the task lost its outer
    // spaces, while the title of `start_chat` keeps its spaces.
    EXPECT_EQ(asked, QStringList({"CLAUDE", "A task", "write docs", "new Codex", "Docs", "icons", " T ", "Codex", "x"}));
    // Reply files must be gone once the answers have been taken.
    EXPECT_TRUE(QDir(path("Chat")).entryList({"*.reply-*"}).isEmpty());
}

TEST_F(TeamToolBridgeTest, AnAnswerThatNeverComesIsNotTakenForOne)
{
    const QString inbox = path("inbox.jsonl");
    ASSERT_TRUE(TeamFiles::writePrivateFile(inbox, {}));
    // Nothing reads the inbox here, so the child has to give up by itself before the helper's
    // 20-second deadline.
    const Run run = bridge(inbox, request(9, "tools/call", askCall("Codex 2", "write docs")));
    ASSERT_EQ(run.replies.size(), 1);
    EXPECT_EQ(text(run.replies[0]), "Delivery wasn't confirmed. Do not assume the task started or send it twice; ask the person to "
                                    "check the Team chat.");
    EXPECT_TRUE(run.replies[0]["result"].toObject()["isError"].toBool());
    // The whole file is parsed as one object. A second line would make the parse fail and leave
    // the fields empty, so the checks below also prove the task was written once.
    const QJsonObject line = QJsonDocument::fromJson(readFile("inbox.jsonl").trimmed()).object();
    EXPECT_EQ(line["to"], "Codex 2");
    EXPECT_EQ(line["task"], "write docs");
    // fromString gives a null id for text that is not a UUID, so this checks the form of the id
    // without knowing its value.
    EXPECT_FALSE(QUuid::fromString(line["id"].toString()).isNull());
}

} // namespace
