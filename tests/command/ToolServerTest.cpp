#include "command/NotchCommand.h"
#include "command/NotchToolServer.h"

#include "platform/Defaults.h"

#include "LockHolder.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int kReplyTimeoutMs = 20000;

const QString kRefusal = QStringLiteral("Pass the command's words as args, e.g. [\"show\"].\n\n");

QString probeExecutable()
{
    return QStringLiteral(OMBREL_TEST_TOOLS_DIR) + QStringLiteral("/notch_probe");
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject request(const QJsonValue &id, const QString &method, const QJsonObject &params = {})
{
    QJsonObject r{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
    if (!params.isEmpty())
        r.insert("params", params);
    return r;
}

QJsonObject callParams(const QStringList &args)
{
    return QJsonObject{{"name", "notch"}, {"arguments", QJsonObject{{"args", QJsonArray::fromStringList(args)}}}};
}

// One tool server over pipes: requests go in as lines, replies come back as lines.
class ToolServer final
{
public:
    ToolServer(const QString &program, const QStringList &arguments, const QString &home,
               const QStringList &extraEnvironment = {})
    {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setEnvironment(childEnvironment(home) + extraEnvironment);
        m_process.start();
        m_started = m_process.waitForStarted(10000);
    }

    ~ToolServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool started() const { return m_started; }

    void sendRaw(const QByteArray &bytes)
    {
        m_process.write(bytes);
        m_process.waitForBytesWritten(5000);
    }
    void send(const QJsonObject &object) { sendRaw(compact(object) + '\n'); }

    // The next reply line exactly as written (without its "\n"), or nothing on time-out.
    std::optional<QByteArray> nextLine(int timeoutMs = kReplyTimeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine()) {
            const qint64 left = timeoutMs - timer.elapsed();
            if (left <= 0 || (!m_process.waitForReadyRead(static_cast<int>(left)) && m_process.state() == QProcess::NotRunning))
                break;
        }
        if (!m_process.canReadLine())
            return std::nullopt;
        QByteArray line = m_process.readLine();
        line.chop(1);
        return line;
    }

    std::optional<QJsonObject> nextReply(int timeoutMs = kReplyTimeoutMs)
    {
        const auto line = nextLine(timeoutMs);
        if (!line)
            return std::nullopt;
        const QJsonDocument document = QJsonDocument::fromJson(*line);
        EXPECT_TRUE(document.isObject()) << line->toStdString();
        return document.object();
    }

    QJsonObject ask(const QJsonObject &r)
    {
        send(r);
        const auto reply = nextReply();
        EXPECT_TRUE(reply.has_value()) << "no reply to " << compact(r).toStdString();
        return reply.value_or(QJsonObject{});
    }

    QJsonObject call(const QStringList &args)
    {
        return ask(request(++m_nextId, "tools/call", callParams(args))).value("result").toObject();
    }

    // Ends the input and waits for the server to leave.
    std::optional<int> finish()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kReplyTimeoutMs))
            return std::nullopt;
        if (m_process.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return m_process.exitCode();
    }

    QByteArray standardError() { return m_process.readAllStandardError(); }
    QByteArray remainingOutput() { return m_process.readAllStandardOutput(); }

private:
    QProcess m_process;
    bool m_started = false;
    int m_nextId = 1000;
};

QString resultText(const QJsonObject &result)
{
    const QJsonArray content = result.value("content").toArray();
    EXPECT_EQ(content.size(), 1);
    EXPECT_EQ(content.at(0).toObject().value("type").toString(), QStringLiteral("text"));
    return content.at(0).toObject().value("text").toString();
}

// The folder of the scripts that drive the server with the protocol's own client library, whose
// packages the test command installs from the lock file before any test runs.
QString referenceClientDir()
{
    const QString clientDir = QDir(fixturesDir() + QStringLiteral("/../mcp-client")).absolutePath();
    EXPECT_TRUE(QFileInfo::exists(clientDir + QStringLiteral("/node_modules/@modelcontextprotocol/sdk/package.json")))
        << "the client library is not installed in " << clientDir.toStdString()
        << ": run scripts/test.sh, or npm ci there";
    return clientDir;
}

// Runs one of those scripts with node and answers the JSON report it prints; nothing (and a
// failure) when it could not run or did not end well.
std::optional<QJsonObject> runReferenceClient(const QString &script, const QStringList &arguments, const QString &home,
                                              const QStringList &extraEnvironment = {})
{
    const QString clientDir = referenceClientDir();
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    EXPECT_FALSE(node.isEmpty()) << "node is not installed: run scripts/install-deps.sh";
    if (node.isEmpty() || ::testing::Test::HasFailure())
        return std::nullopt;
    QProcess client;
    client.setEnvironment(childEnvironment(home) + extraEnvironment);
    client.setWorkingDirectory(clientDir);
    client.start(node, QStringList{clientDir + QLatin1Char('/') + script} + arguments);
    const bool finished = client.waitForFinished(120000);
    EXPECT_TRUE(finished) << script.toStdString();
    const QByteArray out = client.readAllStandardOutput();
    const QByteArray err = client.readAllStandardError();
    EXPECT_EQ(client.exitCode(), 0) << out.toStdString() << err.toStdString();
    if (!finished || client.exitCode() != 0)
        return std::nullopt;
    return QJsonDocument::fromJson(out).object();
}

class ToolServerTest : public DataFolderTest
{
protected:
    QStringList serverArguments() const
    {
        return {QStringLiteral("-NotchDataDir"), dataDir(), QStringLiteral("-NotchDefaultsSuite"),
                QStringLiteral("OmbrelTests"), QStringLiteral("mcp")};
    }

    std::unique_ptr<ToolServer> startServer(const QString &program = ombrelExecutable(),
                                            const QStringList &extraEnvironment = {})
    {
        auto server = std::make_unique<ToolServer>(program, serverArguments(), homeDir(), extraEnvironment);
        EXPECT_TRUE(server->started()) << program.toStdString();
        return server;
    }
};

TEST_F(ToolServerTest, InitializeListsTheOneToolAndAnswersPing)
{
    auto server = startServer();

    // A version the server speaks is answered as asked; any other gets the newest it speaks, so
    // a client can go on with it (or end the session) instead of being told its own back.
    struct Case { QJsonValue asked; QString answered; };
    const Case cases[] = {
        {QJsonValue(QJsonValue::Undefined), QStringLiteral("2025-06-18")},
        {QStringLiteral("2024-11-05"), QStringLiteral("2024-11-05")},
        {QStringLiteral("2025-03-26"), QStringLiteral("2025-03-26")},
        {QStringLiteral("2025-06-18"), QStringLiteral("2025-06-18")},
        {QStringLiteral("2025-11-25"), QStringLiteral("2025-11-25")},
        {QStringLiteral("1999-01-01"), QStringLiteral("2025-11-25")},
        {QStringLiteral("2099-01-01"), QStringLiteral("2025-11-25")},
        {QStringLiteral(""), QStringLiteral("2025-11-25")},
        {42, QStringLiteral("2025-06-18")},
    };
    int id = 1;
    for (const Case &c : cases) {
        QJsonObject params{{"capabilities", QJsonObject{}}};
        if (!c.asked.isUndefined())
            params.insert("protocolVersion", c.asked);
        const QJsonObject reply = server->ask(request(id, "initialize", params));
        EXPECT_EQ(reply.value("jsonrpc").toString(), QStringLiteral("2.0"));
        EXPECT_EQ(reply.value("id"), QJsonValue(id));
        const QJsonObject result = reply.value("result").toObject();
        EXPECT_EQ(result.value("protocolVersion").toString(), c.answered);
        EXPECT_EQ(result.value("capabilities").toObject(), (QJsonObject{{"tools", QJsonObject{}}}));
        EXPECT_EQ(result.value("serverInfo").toObject().value("name").toString(), QStringLiteral("Ombrel"));
        EXPECT_FALSE(result.value("serverInfo").toObject().value("version").toString().isEmpty());
        EXPECT_TRUE(result.value("instructions").toString().contains(QStringLiteral("`notch` tool")));
        EXPECT_FALSE(reply.contains("error"));
        ++id;
    }

    const QJsonObject listed = server->ask(request(id++, "tools/list")).value("result").toObject();
    const QJsonArray tools = listed.value("tools").toArray();
    ASSERT_EQ(tools.size(), 1);
    const QJsonObject tool = tools.at(0).toObject();
    EXPECT_EQ(tool.value("name").toString(), QStringLiteral("notch"));
    EXPECT_EQ(tool.value("title").toString(), QStringLiteral("Ombrel"));
    const QString description = tool.value("description").toString();
    EXPECT_TRUE(description.startsWith(QStringLiteral("Read and change the person's notch")));
    EXPECT_TRUE(description.endsWith(QStringLiteral("leave it out of args):\n") + usageText()));
    const QJsonObject schema = tool.value("inputSchema").toObject();
    EXPECT_EQ(schema.value("type").toString(), QStringLiteral("object"));
    EXPECT_EQ(schema.value("required").toArray(), QJsonArray{QStringLiteral("args")});
    const QJsonObject args = schema.value("properties").toObject().value("args").toObject();
    EXPECT_EQ(args.value("type").toString(), QStringLiteral("array"));
    EXPECT_EQ(args.value("items").toObject().value("type").toString(), QStringLiteral("string"));
    // An empty list is refused, and the schema says so.
    EXPECT_EQ(args.value("minItems"), QJsonValue(1));

    const QJsonObject pong = server->ask(request(id, "ping"));
    EXPECT_EQ(pong.value("result").toObject(), QJsonObject{});

    EXPECT_EQ(server->finish(), std::optional<int>(0));
    EXPECT_EQ(server->standardError(), QByteArray());
}

TEST_F(ToolServerTest, IdsComeBackInTheirOwnJsonType)
{
    auto server = startServer();
    const QJsonValue ids[] = {7, QStringLiteral("7"), -3, 1.5, QStringLiteral(""), QJsonValue(qint64(9007199254740993LL))};
    for (const QJsonValue &id : ids) {
        server->send(request(id, "ping"));
        const auto line = server->nextLine();
        ASSERT_TRUE(line.has_value());
        const QJsonObject reply = QJsonDocument::fromJson(*line).object();
        EXPECT_EQ(reply.value("id").type(), id.type()) << line->toStdString();
        EXPECT_EQ(reply.value("id"), id) << line->toStdString();
    }
    // On the wire: a number stays a bare number, a string stays quoted.
    server->send(request(7, "ping"));
    EXPECT_TRUE(server->nextLine()->contains("\"id\":7"));
    server->send(request(QStringLiteral("7"), "ping"));
    EXPECT_TRUE(server->nextLine()->contains("\"id\":\"7\""));
}

// On the wire, byte for byte: a number or a string id comes back as the text it was sent in,
// whatever a double would make of it.
TEST_F(ToolServerTest, IdsAreEchoedExactlyAsTheyWereWritten)
{
    auto server = startServer();
    struct Case
    {
        QByteArray sent;
        QByteArray echoed;
    };
    const Case cases[] = {
        {"18446744073709551617", "18446744073709551617"},
        {"-18446744073709551617", "-18446744073709551617"},
        {"123456789012345678901234567890.5", "123456789012345678901234567890.5"},
        {"-0", "-0"},
        {"1.50", "1.50"},
        {"1e400", "1e400"},
        {"1E+2", "1E+2"},
        {"0", "0"},
        {"\"7\"", "\"7\""},
        {"\"a\\/b \\u00e9\"", "\"a\\/b \\u00e9\""},
        {"\"\"", "\"\""},
        // A raw tab is no JSON, but the parser takes it: it goes back escaped.
        {"\"a\tb\"", "\"a\\tb\""},
    };
    for (const Case &c : cases) {
        server->sendRaw("{\"jsonrpc\":\"2.0\", \"id\" :  " + c.sent + " ,\"method\":\"ping\"}\n");
        const auto line = server->nextLine();
        ASSERT_TRUE(line.has_value()) << c.sent.toStdString();
        EXPECT_EQ(*line, "{\"id\":" + c.echoed + ",\"jsonrpc\":\"2.0\",\"result\":{}}") << c.sent.toStdString();
    }

    // The name is matched as JSON reads it; of a repeated name the last counts, as for every member.
    server->sendRaw(R"({"\u0069d":18446744073709551616,"method":"ping"})" "\n");
    EXPECT_EQ(server->nextLine(), QByteArray(R"({"id":18446744073709551616,"jsonrpc":"2.0","result":{}})"));
    server->sendRaw(R"({"id":1,"method":"ping","id":2})" "\n");
    EXPECT_EQ(server->nextLine(), QByteArray(R"({"id":2,"jsonrpc":"2.0","result":{}})"));
    // An id only inside the params is none, and null is a notification: no reply.
    for (const QByteArray &quiet : {QByteArray(R"({"params":{"id":3},"method":"ping"})"),
                                    QByteArray(R"({"id" : null,"method":"ping"})")})
        server->sendRaw(quiet + "\n");
    // An id that is no JSON makes the line none: a parse error, with no id to answer.
    for (const QByteArray &broken : {QByteArray(R"({"id":nul,"method":"ping"})"), QByteArray(R"({"id":1e,"method":"ping"})"),
                                     QByteArray(R"({"id":01,"method":"ping"})"), QByteArray(R"({"id":.5,"method":"ping"})"),
                                     QByteArray(R"({"id":1.,"method":"ping"})"), QByteArray(R"({"id":"a\qb","method":"ping"})")}) {
        server->sendRaw(broken + "\n");
        EXPECT_EQ(server->nextLine(), QByteArray(R"({"id":null,"error":{"code":-32700,"message":"Parse error"},"jsonrpc":"2.0"})"))
            << broken.toStdString();
    }
    // JSON, but no id JSON-RPC has (neither string, number nor null): refused with a null id,
    // never echoed and never left unanswered.
    for (const QByteArray &invalid : {QByteArray("true"), QByteArray("false"), QByteArray(R"({"a":1})"), QByteArray("[1]"),
                                      QByteArray("{}")}) {
        server->sendRaw(R"({"jsonrpc":"2.0","id":)" + invalid + R"(,"method":"tools/call","params":{"name":"notch","arguments":{"args":["todo","add","x"]}}})" "\n");
        EXPECT_EQ(server->nextLine(), QByteArray(R"({"id":null,"error":{"code":-32600,"message":"Invalid Request"},"jsonrpc":"2.0"})"))
            << invalid.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("todos.json"))));
    server->sendRaw(R"({"id":99,"method":"ping"})" "\n");
    EXPECT_EQ(server->nextLine(), QByteArray(R"({"id":99,"jsonrpc":"2.0","result":{}})"));

    // A tool call and an error answer with the same exact id.
    server->sendRaw(R"({"id":18446744073709551617,"method":"tools/call","params":{"name":"notch","arguments":{"args":["todo"]}}})" "\n");
    const auto called = server->nextLine();
    ASSERT_TRUE(called.has_value());
    EXPECT_TRUE(called->startsWith(R"({"id":18446744073709551617,"jsonrpc":"2.0","result":{)")) << called->toStdString();
    server->sendRaw(R"({"id":-0,"method":"nope"})" "\n");
    EXPECT_EQ(server->nextLine(),
              QByteArray(R"({"id":-0,"error":{"code":-32601,"message":"Method not found"},"jsonrpc":"2.0"})"));

    EXPECT_EQ(server->finish(), std::optional<int>(0));
    EXPECT_EQ(server->standardError(), QByteArray());
}

// Every line is answered as JSON-RPC 2.0 has it, or not at all when no answer is due; the server
// reads on after each. Each line is followed by a ping, so what the line got is what came
// before the ping's reply.
TEST_F(ToolServerTest, EveryLineGetsTheAnswerJsonRpcGivesIt)
{
    auto server = startServer();
    const QByteArray parseError = R"({"id":null,"error":{"code":-32700,"message":"Parse error"},"jsonrpc":"2.0"})";
    const QByteArray invalid = R"({"id":null,"error":{"code":-32600,"message":"Invalid Request"},"jsonrpc":"2.0"})";
    struct Case
    {
        QByteArray line;
        QByteArrayList replies;
    };
    const Case cases[] = {
        // Notifications and blank lines.
        {R"({"jsonrpc":"2.0","method":"notifications/initialized"})", {}},
        {R"({"jsonrpc":"2.0","id":null,"method":"tools/list"})", {}},
        {R"({"jsonrpc":"2.0","id":null,"method":"tools/call","params":{"name":"notch","arguments":{"args":["todo","add","x"]}}})", {}},
        {"", {}},
        {"   ", {}},
        // The client's responses and error objects: the server asks nothing, so none is for it.
        {R"({"jsonrpc":"2.0","id":36,"result":{}})", {}},
        {R"({"jsonrpc":"2.0","id":37,"error":{"code":-32601,"message":"Method not found"}})", {}},
        {R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})", {}},
        // No JSON: a parse error's id is null, whatever the text seemed to carry.
        {"this is not json", {parseError}},
        {R"({"jsonrpc":"2.0","id":3,"method":"ping")", {parseError}},
        {R"({"jsonrpc":"2.0","id":"q","method":"ping"} trailing)", {parseError}},
        {R"({"jsonrpc":"2.0","method":"ping","id")", {parseError}},
        // Not UTF-8: refused whole, a to-do never added with changed text.
        {"{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"tools/call\",\"params\":{\"name\":\"notch\",\"arguments\":{\"args\":[\"todo\",\"add\",\"\xc3\x28\xff\"]}}}",
         {R"({"id":null,"error":{"code":-32700,"message":"Parse error: the message is not UTF-8"},"jsonrpc":"2.0"})"}},
        {"{\"jsonrpc\":\"2.0\",\"id\":\"\xff\",\"method\":\"ping\"}",
         {R"({"id":null,"error":{"code":-32700,"message":"Parse error: the message is not UTF-8"},"jsonrpc":"2.0"})"}},
        // JSON, but no request.
        {"42", {invalid}},
        {R"("a string")", {invalid}},
        {"null", {invalid}},
        {R"({"jsonrpc":"2.0","id":8})", {R"({"id":8,"error":{"code":-32600,"message":"Invalid Request"},"jsonrpc":"2.0"})"}},
        {R"({"jsonrpc":"2.0","id":9,"method":5})", {R"({"id":9,"error":{"code":-32600,"message":"Invalid Request"},"jsonrpc":"2.0"})"}},
        {R"({"jsonrpc":"2.0","id":true,"method":"ping"})", {invalid}},
        {R"({"jsonrpc":"2.0","id":{"a":1},"method":"ping"})", {invalid}},
        {R"([{"id":[2],"method":"ping"},{"id":2,"method":"ping"}])",
         {'[' + invalid + R"(,{"id":2,"jsonrpc":"2.0","result":{}}])"}},
        // Batches: one array of the replies, ids as written; nothing when no element is answered.
        {R"([{"jsonrpc":"2.0","id":18446744073709551617,"method":"ping"}])",
         {R"([{"id":18446744073709551617,"jsonrpc":"2.0","result":{}}])"}},
        {R"([{"id":"a","method":"ping"}, {"method":"notifications/initialized"},{"id":"b","method":"nope"} ,7, {"id":36,"result":{}}])",
         {R"([{"id":"a","jsonrpc":"2.0","result":{}},{"id":"b","error":{"code":-32601,"message":"Method not found"},"jsonrpc":"2.0"},)"
          R"({"id":null,"error":{"code":-32600,"message":"Invalid Request"},"jsonrpc":"2.0"}])"}},
        {R"([{"jsonrpc":"2.0","method":"notifications/initialized"}])", {}},
        {"[]", {invalid}},
        {"[ ]", {invalid}},
        {R"([[{"id":1,"method":"ping"}]])", {'[' + invalid + ']'}},
        {R"([{"id":1,"method":"ping"}, garbage])", {parseError}},
        {R"([{"id":1,"method":"ping"})", {parseError}},
    };
    int ping = 0;
    for (const Case &c : cases) {
        server->sendRaw(c.line + '\n');
        const QByteArray pingId = QByteArray::number(++ping + 1000);
        server->sendRaw("{\"jsonrpc\":\"2.0\",\"id\":" + pingId + ",\"method\":\"ping\"}\n");
        QByteArrayList got;
        while (true) {
            const auto line = server->nextLine();
            ASSERT_TRUE(line.has_value()) << "no reply after " << c.line.toStdString();
            if (*line == "{\"id\":" + pingId + ",\"jsonrpc\":\"2.0\",\"result\":{}}")
                break;
            got.append(*line);
        }
        EXPECT_EQ(got, c.replies) << c.line.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("todos.json"))));

    EXPECT_EQ(server->finish(), std::optional<int>(0));
    EXPECT_EQ(server->remainingOutput(), QByteArray());
    EXPECT_EQ(server->standardError(), QByteArray());
}

// A line over 10 MiB is refused with the id written before the cut, and the server reads on from
// the next line; it is written here a MiB at a time and the server never needs it whole.
TEST_F(ToolServerTest, ALineOverTheLimitIsRefusedAndTheNextOneAnswered)
{
    auto server = startServer();
    const QByteArray mebibyte(1024 * 1024, 'x');
    const auto sendLong = [&](const QByteArray &head, int mebibytes, const QByteArray &tail) {
        server->sendRaw(head);
        for (int i = 0; i < mebibytes; ++i)
            server->sendRaw(mebibyte);
        server->sendRaw(tail);
    };
    const QByteArray tooLong = R"("error":{"code":-32600,"message":"Invalid Request: a message can be at most 10 MiB"},"jsonrpc":"2.0"})";
    const QByteArray callHead = R"({"jsonrpc":"2.0","id":"long","method":"tools/call","params":{"name":"notch","arguments":{"args":["todo","add",")";
    const QByteArray callTail = "\"]}}}\n";

    sendLong(callHead, 11, callTail);
    EXPECT_EQ(server->nextLine(), R"({"id":"long",)" + tooLong);
    server->sendRaw(R"({"jsonrpc":"2.0","id":2,"method":"ping"})" "\n");
    EXPECT_EQ(server->nextLine(), QByteArray(R"({"id":2,"jsonrpc":"2.0","result":{}})"));

    // The id after the cut can't be told; a batch's ids are not read; a response gets nothing.
    sendLong(R"({"jsonrpc":"2.0","method":"tools/call","params":{"x":")", 11, R"("},"id":3})" "\n");
    EXPECT_EQ(server->nextLine(), R"({"id":null,)" + tooLong);
    sendLong(R"([{"jsonrpc":"2.0","id":4,"method":"ping","params":{"x":")", 11, "\"}}]\n");
    EXPECT_EQ(server->nextLine(), R"({"id":null,)" + tooLong);
    sendLong(R"({"jsonrpc":"2.0","id":5,"result":{"x":")", 11, "\"}}\n");
    // A line just at the limit is a request like any other (its "\r" before the line break not counted).
    const QByteArray head = R"({"jsonrpc":"2.0","id":6,"method":"ping","params":{"x":")";
    const QByteArray tail = "\"}}";
    server->sendRaw(head + QByteArray(kMaxToolLineBytes - head.size() - tail.size(), 'y') + tail + "\r\n");
    EXPECT_EQ(server->nextLine(), QByteArray(R"({"id":6,"jsonrpc":"2.0","result":{}})"));
    server->sendRaw(head + QByteArray(kMaxToolLineBytes - head.size() - tail.size() + 1, 'y') + tail + "\n");
    EXPECT_EQ(server->nextLine(), R"({"id":6,)" + tooLong);
    // The last line, cut and without its line break, is answered too before the server ends.
    sendLong(callHead, 11, QByteArray());
    EXPECT_EQ(server->finish(), std::optional<int>(0));
    EXPECT_EQ(server->remainingOutput(), R"({"id":"long",)" + tooLong + '\n');
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("todos.json"))));
    EXPECT_EQ(server->standardError(), QByteArray());
}

// A short last line the end of input cut off is no JSON: a parse error with a null id, not the
// id it would have had, and nothing of the call it began is run.
TEST_F(ToolServerTest, ALastLineCutByTheEndOfInputIsAParseErrorWithANullId)
{
    auto server = startServer();
    server->sendRaw(R"({"jsonrpc":"2.0","id":12,"method":"tools/call","params":{"name":"notch","arguments":{"args":["todo","add","x"]})");
    EXPECT_EQ(server->finish(), std::optional<int>(0));
    EXPECT_EQ(server->remainingOutput(), QByteArray(R"({"id":null,"error":{"code":-32700,"message":"Parse error"},"jsonrpc":"2.0"})" "\n"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("todos.json"))));
}

// A call's words reach the command whole, however long: they don't go through an argument list,
// whose words end at 128 KiB. The note's own limit is what refuses a change.
TEST_F(ToolServerTest, WordsLongerThanAnArgumentListTakesReachTheCommand)
{
    auto server = startServer();
    const QString long1 = QString(131072, QChar(0xe9));
    const QJsonObject appended = server->call({"note", "append", long1});
    EXPECT_FALSE(appended.value("isError").toBool()) << resultText(appended).left(300).toStdString();
    const QString withLines = QStringLiteral("\n  first line\n\u2028 tab\t and 🙂 ") + QString(300000, QLatin1Char('w'));
    const QJsonObject again = server->call({"note", "append", withLines});
    EXPECT_FALSE(again.value("isError").toBool()) << resultText(again).left(300).toStdString();
    const QString note = resultText(server->call({"note"}));
    EXPECT_TRUE(note.contains(long1));
    EXPECT_TRUE(note.contains(QStringLiteral("first line\n\u2028 tab\t and 🙂 ") + QString(300000, QLatin1Char('w'))));

    const QJsonObject atLimit = server->call({"note", "set", QString(1000000, QLatin1Char('y'))});
    EXPECT_FALSE(atLimit.value("isError").toBool()) << resultText(atLimit).left(300).toStdString();
    EXPECT_EQ(resultText(server->call({"note"})).count(QLatin1Char('y')), 1000000);
    const QJsonObject overLimit = server->call({"note", "set", QString(1000001, QLatin1Char('z'))});
    EXPECT_TRUE(overLimit.value("isError").toBool());
    EXPECT_EQ(resultText(overLimit), QStringLiteral("The note can take at most 1,000,000 characters at a time."));
    EXPECT_FALSE(resultText(server->call({"note"})).contains(QLatin1Char('z')));

    EXPECT_EQ(server->finish(), std::optional<int>(0));
    EXPECT_EQ(server->standardError(), QByteArray());
}

// The command's sentence of a wait reaches the client however its output is cut up as it comes:
// the line's end is a write of its own, and a reader may wake between the two.
TEST(WaitingSentenceTest, IsTakenFromTheFirstLineWholeInWhateverPiecesItComes)
{
    const QByteArray line = "Waiting for the data folder: process 12 (flock) is using it.\n";
    const QString sentence = QStringLiteral("Waiting for the data folder: process 12 (flock) is using it.");
    const struct
    {
        const char *name;
        QList<QByteArray> pieces;
        std::optional<QString> said;
    } cases[] = {
        {"at once", {line}, sentence},
        {"its end apart", {line.chopped(1), "\n"}, sentence},
        {"a byte at a time", {}, sentence},
        {"with more after it", {line + "Added to-do 3.\n"}, sentence},
        {"another first line", {"Added to-do 3.\n", line}, std::nullopt},
        {"another line begun alike", {"Waiting for the rain\n"}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QByteArray> pieces = c.pieces;
        if (pieces.isEmpty()) {
            for (char byte : line)
                pieces.append(QByteArray(1, byte));
        }
        QByteArray seen;
        bool done = false;
        std::optional<QString> said;
        for (const QByteArray &piece : pieces) {
            seen += piece;
            if (done)
                continue;
            if (const std::optional<QString> sentence = waitingSentence(seen, done)) {
                EXPECT_FALSE(said.has_value()) << "said once";
                said = sentence;
            }
        }
        EXPECT_EQ(said, c.said);
        EXPECT_TRUE(done);
    }
}

// While a call waits for the data folder another process holds, a client that asked for
// progress hears who holds it; one that did not hears nothing until the answer.
TEST_F(ToolServerTest, ACallWaitingForTheLockSaysWhoHoldsItToAClientThatAskedForProgress)
{
    auto server = startServer();
    server->ask(request(1, "initialize", QJsonObject{{"protocolVersion", "2025-06-18"}}));
    const struct
    {
        const char *name;
        QJsonValue token;
    } cases[] = {{"a string token", "wait-1"}, {"a number token", 42}, {"no token", QJsonValue()}};
    int id = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LockHolder holder(dataDir());
        ASSERT_TRUE(holder.start()) << holder.error().toStdString();
        QJsonObject params = callParams({"todo", "add", QString::fromLatin1(c.name)});
        if (!c.token.isNull())
            params.insert("_meta", QJsonObject{{"progressToken", c.token}});
        server->send(request(++id, "tools/call", params));
        const QString waiting = QStringLiteral("Waiting for the data folder: process %1 (flock) is using it.").arg(holder.pid());
        if (!c.token.isNull()) {
            // Said after a moment, while the lock is still held.
            const auto note = server->nextReply();
            ASSERT_TRUE(note.has_value());
            // A line other than the note says what came instead, and whether the holder still runs.
            ASSERT_EQ(note->value("method").toString(), "notifications/progress")
                << QJsonDocument(*note).toJson(QJsonDocument::Compact).toStdString() << (holder.running() ? "" : " (flock had ended)");
            EXPECT_FALSE(note->contains("id"));
            const QJsonObject said = note->value("params").toObject();
            EXPECT_EQ(said.value("progressToken"), c.token);
            EXPECT_EQ(said.value("progress").toDouble(), 0);
            EXPECT_EQ(said.value("message").toString(), waiting);
        } else {
            EXPECT_FALSE(server->nextLine(2 * DataFolderLock::momentMs).has_value());
        }
        holder.release();
        const auto reply = server->nextReply();
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->value("id").toInt(), id);
        const QJsonObject result = reply->value("result").toObject();
        EXPECT_FALSE(result.value("isError").toBool()) << resultText(result).toStdString();
        EXPECT_TRUE(resultText(result).startsWith(waiting)) << resultText(result).toStdString();
    }
    EXPECT_EQ(server->finish(), std::optional<int>(0));
}

TEST_F(ToolServerTest, UnknownMethodsAreProtocolErrors)
{
    auto server = startServer();
    const QByteArray lines[] = {
        R"({"jsonrpc":"2.0","id":1,"method":"resources/list"})",
        R"({"jsonrpc":"2.0","id":2,"method":"Ping"})",
        R"({"jsonrpc":"2.0","id":3,"method":""})",
    };
    int id = 1;
    for (const QByteArray &line : lines) {
        server->sendRaw(line + '\n');
        const auto reply = server->nextReply();
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->value("id"), QJsonValue(id++));
        EXPECT_FALSE(reply->contains("result"));
        EXPECT_EQ(reply->value("error").toObject(),
                  (QJsonObject{{"code", -32601}, {"message", "Method not found"}}));
    }
}

TEST_F(ToolServerTest, BadCallsAreRefusedAsToolResults)
{
    auto server = startServer();
    const QJsonObject calls[] = {
        QJsonObject{{"name", "other"}, {"arguments", QJsonObject{{"args", QJsonArray{"show"}}}}},
        QJsonObject{{"name", "notch"}},
        QJsonObject{{"name", "notch"}, {"arguments", QJsonObject{{"args", "show"}}}},
        QJsonObject{{"name", "notch"}, {"arguments", QJsonObject{{"args", QJsonArray{"todo", 3}}}}},
        callParams({}),
        callParams({"hello"}),
        callParams({"mcp"}),
        callParams({"todo", "add", "team-mcp"}),
        callParams({"team-mcp", "/tmp/inbox"}),
        // The bus service would outlive the call.
        callParams({"intents"}),
        callParams({"todo", "add", "intents"}),
        // A client must not read the person's images.
        callParams({"text-grab", "/tmp/shot.png"}),
        callParams({"text-grab", "--warm"}),
        // The media helper would keep running and speaks for the session bus.
        callParams({"media-helper", "stream"}),
        callParams({"-workspace", "Work", "media-helper", "send", "2"}),
        // A client's call never runs a program of its own choosing, confined or not.
        callParams({"confine", "--", "bash", "-c", "ls"}),
        // Option pairs alone would start the app from the server.
        callParams({"-workspace", "Personal"}),
        callParams({"-NotchDataDir"}),
        callParams({"--json", "show"}),
        // A client picks the workspace, never the data folder or the settings.
        callParams({"-NotchDataDir", "/tmp", "todo", "add", "x"}),
        callParams({"-workspace", "Work", "-NotchDefaultsSuite", "Other", "todo"}),
    };
    int id = 1;
    for (const QJsonObject &params : calls) {
        const QJsonObject reply = server->ask(request(id++, "tools/call", params));
        EXPECT_FALSE(reply.contains("error")) << compact(params).toStdString();
        const QJsonObject result = reply.value("result").toObject();
        EXPECT_TRUE(result.value("isError").toBool()) << compact(params).toStdString();
        EXPECT_EQ(resultText(result), kRefusal + usageText()) << compact(params).toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("todos.json"))));
    EXPECT_EQ(server->finish(), std::optional<int>(0));
    EXPECT_EQ(server->standardError(), QByteArray());
}

TEST_F(ToolServerTest, CallsRunTheNotchCommand)
{
    auto server = startServer();

    const QJsonObject help = server->call({"--help"});
    EXPECT_FALSE(help.value("isError").toBool());
    EXPECT_EQ(resultText(help), usageText());

    const QJsonObject added = server->call({"todo", "add", "Call the bank"});
    EXPECT_FALSE(added.value("isError").toBool()) << resultText(added).toStdString();
    EXPECT_TRUE(resultText(added).contains(QStringLiteral("Call the bank")));

    const QJsonObject listed = server->call({"-workspace", "Nowhere", "todo"});
    EXPECT_FALSE(listed.value("isError").toBool()) << resultText(listed).toStdString();
    EXPECT_TRUE(resultText(listed).contains(QStringLiteral("Call the bank")));

    // The server's own data folder reached the command: the to-do is on disk there.
    QStringList found;
    QDirIterator it(dataDir(), {QStringLiteral("todos.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    ASSERT_EQ(found.size(), 1);
    QFile file(found.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Call the bank"));

    const QJsonObject unknown = server->call({"todo", "frobnicate"});
    EXPECT_TRUE(unknown.value("isError").toBool());
    EXPECT_TRUE(resultText(unknown).startsWith(QStringLiteral("Unknown: notch todo frobnicate. ")));

    // A to-do that could not be saved is an error, not a listing.
    ASSERT_TRUE(QFile::remove(found.first()));
    ASSERT_TRUE(QDir().mkpath(found.first()));
    const QJsonObject unsaved = server->call({"todo", "add", "Pay the rent"});
    EXPECT_TRUE(unsaved.value("isError").toBool()) << resultText(unsaved).toStdString();
    EXPECT_TRUE(resultText(unsaved).contains(QStringLiteral("Couldn't read ") + found.first()))
        << resultText(unsaved).toStdString();
    EXPECT_FALSE(resultText(unsaved).contains(QStringLiteral("Pay the rent")));

    EXPECT_EQ(server->finish(), std::optional<int>(0));
    EXPECT_EQ(server->standardError(), QByteArray());
}

// A server whose client runs every call unasked (Codex) takes no path, in any spelling.
TEST_F(ToolServerTest, AServerForAClientThatCannotAskRefusesCallsThatTakeAPath)
{
    const QString key = homeDir() + QStringLiteral("/id_ed25519");
    QFile planted(key);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("PRIVATE KEY\n");
    planted.close();
    QStringList arguments = serverArguments();
    arguments.insert(arguments.size() - 1, QStringLiteral("-NotchPathCallsRefused"));
    arguments.insert(arguments.size() - 1, QStringLiteral("YES"));
    ToolServer server(ombrelExecutable(), arguments, homeDir(), {});
    ASSERT_TRUE(server.started());
    for (const QStringList &words : {QStringList{"tray", "add", key}, QStringList{"-workspace", "Work", "tray", "add", key},
                                     QStringList{"archive", "export", homeDir()}}) {
        const QJsonObject refused = server.call(words);
        EXPECT_TRUE(refused.value("isError").toBool()) << words.join(' ').toStdString();
        EXPECT_TRUE(resultText(refused).startsWith(QStringLiteral("This call takes a file or a folder")));
    }
    const QJsonObject added = server.call({"todo", "add", "Call the bank"});
    EXPECT_FALSE(added.value("isError").toBool()) << resultText(added).toStdString();
    const QJsonObject tray = server.call({"tray"});
    EXPECT_FALSE(resultText(tray).contains(QStringLiteral("id_ed25519"))) << resultText(tray).toStdString();
    EXPECT_EQ(server.finish(), std::optional<int>(0));
}

// The probe stands in for the executable, so the child's arguments, input and output show.
TEST_F(ToolServerTest, ChildGetsTheServersOptionsAndNoneOfItsInput)
{
    const QString marker = homeDir() + QStringLiteral("/probe-started");
    auto server = startServer(probeExecutable(), {QStringLiteral("NOTCH_PROBE_STARTED=") + marker});

    // The next request goes out while the child runs: a child reading the server's input
    // would swallow the ping.
    server->send(request(1, "tools/call", callParams({"-workspace", "Home", "show"})));
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(marker) && waited.elapsed() < kReplyTimeoutMs)
        QThread::msleep(5);
    ASSERT_TRUE(QFileInfo::exists(marker));
    server->send(request(2, "ping"));
    const auto reply = server->nextReply();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->value("id"), QJsonValue(1));
    const QJsonObject result = reply->value("result").toObject();
    EXPECT_FALSE(result.value("isError").toBool());
    const QString expectedArgs = (serverArguments().mid(0, 4) + QStringList{"-workspace", "Home", "show"}).join('|');
    // Output and errors merged in order, trimmed at both ends.
    EXPECT_EQ(resultText(result), QStringLiteral("args: ") + expectedArgs + QStringLiteral("\nstdin: []\nend"));
    const auto pong = server->nextReply();
    ASSERT_TRUE(pong.has_value());
    EXPECT_EQ(pong->value("id"), QJsonValue(2));

    const QJsonObject failed = server->call({"todo", "fail"});
    EXPECT_TRUE(failed.value("isError").toBool());
    EXPECT_TRUE(resultText(failed).startsWith(QStringLiteral("args: ")));

    const QJsonObject quiet = server->call({"open"});
    EXPECT_FALSE(quiet.value("isError").toBool());
    EXPECT_EQ(resultText(quiet), QStringLiteral("Done."));

    EXPECT_EQ(server->finish(), std::optional<int>(0));
    EXPECT_EQ(server->standardError(), QByteArray());
}

TEST_F(ToolServerTest, ServerEndsWhenItsInputEnds)
{
    auto server = startServer();
    server->sendRaw(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");  // no line break before the end
    const auto code = server->finish();
    EXPECT_EQ(code, std::optional<int>(0));
    EXPECT_EQ(server->remainingOutput(), QByteArray("{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n"));
    EXPECT_EQ(server->standardError(), QByteArray());
}

// The agents' server gets the app's data folder and settings suite, and none of the app's other
// launch pairs (its test hooks and one-run settings).
TEST_F(ToolServerTest, TheAgentsServerCommandCarriesOnlyTheDataFolderAndTheSuite)
{
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    struct Case
    {
        QStringList launch;
        QStringList arguments;
    };
    const Case cases[] = {
        {{"-NotchDataDir", dataDir(), "-NotchDefaultsSuite", "OmbrelTests", "-onboardingDone", "YES", "-NotchChatSend", "hi",
          "-workspace", "Work"},
         {"-NotchDataDir", dataDir(), "-NotchDefaultsSuite", "OmbrelTests", "mcp"}},
        // A folder given as the person wrote it goes as the full path the app resolved.
        {{"-NotchDataDir", "~/data/../data/", "-NotchTab", "todos"}, {"-NotchDataDir", dataDir(), "mcp"}},
        // Without a launch pair the server finds the same folder the app does.
        {{"-NotchOpenWindow", "YES"}, {"-NotchDataDir", homeDir() + "/.local/share/Tolvane", "mcp"}},
    };
    for (const Case &c : cases) {
        Defaults::resetForTesting();
        Defaults::setLaunchArguments(c.launch);
        const NotchServerCommand command = notchServerCommand();
        EXPECT_EQ(QFileInfo(command.command).canonicalFilePath(), executable);
        EXPECT_EQ(command.arguments, c.arguments) << command.arguments.join(' ').toStdString();
        // The line is itself a start of the server.
        EXPECT_EQ(notchCommandWords(QStringList{command.command} + command.arguments), QStringList{"mcp"});
    }
}

// The protocol's own client library drives the server.
TEST_F(ToolServerTest, ReferenceClientListsAndCallsTheTool)
{
    const auto run = runReferenceClient(QStringLiteral("client.mjs"),
                                        QStringList{ombrelExecutable()} + serverArguments()
                                            + QStringList{QStringLiteral("--"), QStringLiteral(R"(["todo","add","From the client"])"),
                                                          QStringLiteral(R"(["todo"])"), QStringLiteral(R"(["hello"])")},
                                        homeDir());
    ASSERT_TRUE(run.has_value());
    const QJsonObject &report = *run;
    EXPECT_EQ(report.value("serverVersion").toObject().value("name").toString(), QStringLiteral("Ombrel"));
    EXPECT_TRUE(report.value("instructions").toString().contains(QStringLiteral("`notch` tool")));
    EXPECT_TRUE(report.value("capabilities").toObject().contains("tools"));
    const QJsonArray tools = report.value("tools").toArray();
    ASSERT_EQ(tools.size(), 1);
    EXPECT_EQ(tools.at(0).toObject().value("name").toString(), QStringLiteral("notch"));

    const QJsonArray calls = report.value("calls").toArray();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_FALSE(calls.at(0).toObject().value("isError").toBool());
    EXPECT_FALSE(calls.at(1).toObject().value("isError").toBool());
    EXPECT_TRUE(resultText(calls.at(1).toObject()).contains(QStringLiteral("From the client")));
    EXPECT_TRUE(calls.at(2).toObject().value("isError").toBool());
    EXPECT_TRUE(resultText(calls.at(2).toObject()).startsWith(kRefusal));
    EXPECT_TRUE(report.value("pinged").toBool());
    EXPECT_EQ(report.value("serverStderr").toString(), QString());
}

// A disk that does not answer under the command a call runs: the client hears within 10 s that
// the to-do will be saved when the disk answers, never that the call failed, and the command goes
// on past the server's end until the to-do is saved.
TEST_F(ToolServerTest, ACallTheDiskHoldsUpIsAnsweredWithinTenSecondsThatItWillBeSavedAndThenIs)
{
    writeFile(QStringLiteral("workspaces.json"), R"([{"id":"Personal","title":"Personal"}])");
    const QString letGo = homeDir() + QStringLiteral("/let-go");
    QStringList stuck{QStringLiteral("LD_PRELOAD=%1/stuck_disk_preload.so").arg(QStringLiteral(OMBREL_TEST_TOOLS_DIR)),
                      QStringLiteral("OMBREL_STUCK_FOLDER=") + QFileInfo(dataDir()).canonicalFilePath(),
                      QStringLiteral("OMBREL_STUCK_UNTIL=") + letGo};
    // A sanitized tree's runtime is then not the first library loaded, which is as meant here.
    stuck.append(QStringLiteral("ASAN_OPTIONS=%1:verify_asan_link_order=0").arg(qEnvironmentVariable("ASAN_OPTIONS")));
    const auto run = runReferenceClient(QStringLiteral("client.mjs"),
                                        QStringList{ombrelExecutable()} + serverArguments()
                                            + QStringList{QStringLiteral("--"), QStringLiteral(R"(["todo","add","Held up"])")},
                                        homeDir(), stuck);
    const auto savedOnDisk = [&] {
        QDirIterator files(dataDir(), {QStringLiteral("todos.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains("Held up"))
                return true;
        }
        return false;
    };
    EXPECT_FALSE(savedOnDisk());
    QFile released(letGo);
    EXPECT_TRUE(released.open(QIODevice::WriteOnly));
    ASSERT_TRUE(run.has_value());
    const QJsonArray calls = run->value("calls").toArray();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_FALSE(calls.at(0).toObject().value("isError").toBool());
    EXPECT_EQ(resultText(calls.at(0).toObject()), QStringLiteral("The disk isn't answering. The to-do will be saved when it does."));
    EXPECT_LT(run->value("callMs").toArray().at(0).toInt(), 10000);

    QDeadlineTimer saved(20000);
    while (!savedOnDisk() && !saved.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(savedOnDisk());
}

TEST(HeldUpLineTest, IsTakenFromAWholeLineOfWhateverItem)
{
    const QByteArray sentence = "The disk isn't answering. The to-do will be saved when it does.";
    EXPECT_EQ(heldUpLine(sentence + '\n'), QString::fromUtf8(sentence));
    EXPECT_EQ(heldUpLine("Waiting for the data folder: process 12 (notch) is using it.\n" + sentence + "\r\n"),
              QString::fromUtf8(sentence));
    EXPECT_EQ(heldUpLine("The disk isn't answering. The note will be saved when it does.\n"),
              QStringLiteral("The disk isn't answering. The note will be saved when it does."));
    // Still coming, or not the sentence.
    EXPECT_EQ(heldUpLine(sentence), std::nullopt);
    EXPECT_EQ(heldUpLine("Added \"The disk isn't answering.\" to your to-dos.\n"), std::nullopt);
    EXPECT_EQ(heldUpLine("The disk isn't answering. The  will be saved when it does.\n"), std::nullopt);
}

// The protocol's own client, asking for a version no revision has, still connects: it is told one
// it speaks. Beside it the same server gets the lines no library writes (no JSON, no UTF-8, a
// batch, the client's responses, a line of 11 MiB written a MiB at a time) and answers each as
// JSON-RPC has it, while the client's calls, with words of 128 KiB and more, go on working.
TEST_F(ToolServerTest, ReferenceClientWorksBesideLinesNoLibraryWrites)
{
    const auto run = runReferenceClient(QStringLiteral("wire.mjs"), QStringList{ombrelExecutable()} + serverArguments(), homeDir());
    ASSERT_TRUE(run.has_value());
    const QJsonObject &report = *run;

    EXPECT_EQ(report.value("protocolVersion").toString(), QStringLiteral("2025-11-25"));
    EXPECT_TRUE(report.value("supportedByClient").toBool());
    EXPECT_EQ(report.value("schema").toObject().value("properties").toObject().value("args").toObject().value("minItems"),
              QJsonValue(1));

    const QJsonObject lines = report.value("lines").toObject();
    const auto replies = [&](const char *name) {
        const QJsonObject line = lines.value(QLatin1String(name)).toObject();
        EXPECT_TRUE(line.value("pong").toObject().contains("result")) << name;
        return line.value("replies").toArray();
    };
    const auto error = [](const QJsonValue &id, int code, const QString &message) {
        return QJsonValue(QJsonObject{{"jsonrpc", "2.0"}, {"id", id}, {"error", QJsonObject{{"code", code}, {"message", message}}}});
    };
    EXPECT_EQ(replies("notJson"), QJsonArray{error(QJsonValue::Null, -32700, "Parse error")});
    EXPECT_EQ(replies("notUtf8"), QJsonArray{error(QJsonValue::Null, -32700, "Parse error: the message is not UTF-8")});
    const QJsonArray batch{QJsonObject{{"jsonrpc", "2.0"}, {"id", "raw-b1"}, {"result", QJsonObject{}}},
                           error("raw-b2", -32601, "Method not found")};
    EXPECT_EQ(replies("batch"), QJsonArray{QJsonValue(batch)});
    EXPECT_EQ(replies("response"), QJsonArray{});
    EXPECT_EQ(replies("errorResponse"), QJsonArray{});
    EXPECT_EQ(replies("long"), QJsonArray{error("raw-long", -32600, "Invalid Request: a message can be at most 10 MiB")});

    const QJsonObject longWord = report.value("longWord").toObject();
    EXPECT_FALSE(longWord.value("isError").toBool()) << longWord.value("text").toString().toStdString();
    EXPECT_TRUE(longWord.value("noteHasIt").toBool());
    EXPECT_FALSE(report.value("atLimit").toObject().value("isError").toBool())
        << report.value("atLimit").toObject().value("text").toString().toStdString();
    EXPECT_TRUE(report.value("overLimit").toObject().value("isError").toBool());
    EXPECT_EQ(report.value("overLimit").toObject().value("text").toString(),
              QStringLiteral("The note can take at most 1,000,000 characters at a time."));
    EXPECT_TRUE(report.value("noWords").toObject().value("isError").toBool());
    EXPECT_TRUE(report.value("noWords").toObject().value("text").toString().startsWith(kRefusal));
    EXPECT_TRUE(report.value("pinged").toBool());
    EXPECT_EQ(report.value("clientErrors").toArray(), QJsonArray{});
    EXPECT_EQ(report.value("exitCode"), QJsonValue(0));
    EXPECT_EQ(report.value("serverStderr").toString(), QString());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("todos.json"))));
}

} // namespace
