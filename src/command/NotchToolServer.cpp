#include "command/NotchToolServer.h"

#include "command/JsonRpcLine.h"
#include "command/NotchCommand.h"
#include "platform/Defaults.h"
#include "platform/LaunchHooks.h"
#include "platform/Log.h"
#include "platform/QtMessages.h"
#include "platform/WriteAll.h"
#include "store/DataFiles.h"
#include "store/SaveWriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

const QString kFallbackExecutable = QStringLiteral("/usr/bin/ombrel");

QString toolText()
{
    return QStringLiteral(
        "Read and change the person's notch (Ombrel on this computer): quick note, this week's to-dos, "
        "monthly routines, reminders, timers, file tray. Changes show in the notch right away.\n"
        "Pass the command's words as `args`, e.g. [\"show\"], [\"todo\", \"add\", \"Call the bank\"], "
        "[\"todo\", \"done\", \"2\"], [\"reminder\", \"add\", \"tomorrow 9:30\", \"Send the invoice\"], "
        "[\"timer\", \"add\", \"25m\", \"Focus\"].\n"
        "Run [\"show\"] first: it numbers everything. Mark a to-do done only when it is really done. "
        "[\"note\", \"set\", …] replaces the whole note: use [\"note\", \"append\", …] unless asked.\n"
        "\n"
        "Commands (written here with the leading `notch`; leave it out of args):\n");
}

QString refusalText()
{
    return QStringLiteral("Pass the command's words as args, e.g. [\"show\"].\n\n") + usageText();
}

QString pathRefusalText()
{
    return QStringLiteral("This call takes a file or a folder, and here it can't ask the person first. Ask them to do it "
                          "from the notch themselves.");
}

QJsonObject rpcError(int code, const QString &message)
{
    return QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
}

QJsonObject methodNotFound()
{
    return rpcError(-32601, QStringLiteral("Method not found"));
}

QString serverVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

QJsonObject initializeResult(const QJsonObject &params)
{
    return QJsonObject{
        {QStringLiteral("protocolVersion"), negotiatedProtocolVersion(params)},
        {QStringLiteral("capabilities"), QJsonObject{{QStringLiteral("tools"), QJsonObject{}}}},
        {QStringLiteral("serverInfo"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("Ombrel")}, {QStringLiteral("version"), serverVersion()}}},
        {QStringLiteral("instructions"),
         QStringLiteral("The person's computer notch (Ombrel): quick note, this week's to-dos, monthly routines, "
                        "reminders, timers, file tray. Use the `notch` tool whenever they mention any of these.")},
    };
}

// Words a tool call may run: they must make a command of their own (option pairs may lead, but
// a command word has to follow them, or the child would start the app), and never a server or
// the media helper.
// The only option a client picks is the workspace; the data folder and the settings are the
// server's own.
bool isRunnableCall(const QStringList &words)
{
    if (words.isEmpty())
        return false;
    for (const QString &word : words) {
        if (word == QLatin1String("mcp") || word == QLatin1String("team-mcp") || word == QLatin1String("intents")
            || word == QLatin1String("media-helper") || word == QLatin1String("confine"))
            return false;
        // Reading the person's pictures is not a client's to ask for.
        if (word == QLatin1String("text-grab"))
            return false;
    }
    const QStringList line = QStringList{QStringLiteral("notch")} + words;
    const auto command = notchCommandWords(line);
    if (!command)
        return false;
    const QStringList options = notchOptionWords(line, *command);
    for (qsizetype i = 0; i < options.size(); i += 2) {
        if (options.at(i) != QLatin1String("-workspace"))
            return false;
    }
    return true;
}

// This process's arguments, program path first. Without an application object the launch pairs
// that Defaults was given stand in for them.
QStringList ownArguments()
{
    if (QCoreApplication::instance())
        return QCoreApplication::arguments();
    return QStringList{runningExecutablePath()} + Defaults::launchArguments();
}

QStringList serverOptionWords(const QStringList &arguments)
{
    const auto words = notchCommandWords(arguments);
    if (!words || words->value(0) != QLatin1String("mcp"))
        return {};
    return notchOptionWords(arguments, *words);
}

} // namespace

QString runningExecutablePath()
{
    if (QCoreApplication::instance()) {
        const QString path = QCoreApplication::applicationFilePath();
        if (!path.isEmpty())
            return path;
    }
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return self;
}

QString negotiatedProtocolVersion(const QJsonObject &initializeParams)
{
    // Newest first. The server serves one tool over standard input and output: what these
    // revisions changed besides is nothing it offers. A client told another version than its
    // own decides itself whether it goes on.
    static const QStringList spoken{QStringLiteral("2025-11-25"), QStringLiteral("2025-06-18"),
                                    QStringLiteral("2025-03-26"), QStringLiteral("2024-11-05")};
    const QJsonValue asked = initializeParams.value(QStringLiteral("protocolVersion"));
    if (!asked.isString())
        return QString::fromLatin1(kNotchProtocolVersion);
    return spoken.contains(asked.toString()) ? asked.toString() : spoken.first();
}

QJsonObject mcpToolResult(const QString &text, bool isError)
{
    return QJsonObject{
        {QStringLiteral("content"),
         QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}}}},
        {QStringLiteral("isError"), isError},
    };
}

QJsonObject notchToolSchema()
{
    const QJsonObject args{
        {QStringLiteral("type"), QStringLiteral("array")},
        {QStringLiteral("items"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}}},
        // A call without a word is refused: the schema says so before a client tries.
        {QStringLiteral("minItems"), 1},
        {QStringLiteral("description"),
         QStringLiteral("The command's words, without `notch`, e.g. [\"todo\", \"add\", \"Call the bank\"].")},
    };
    return QJsonObject{
        {QStringLiteral("name"), QStringLiteral("notch")},
        {QStringLiteral("title"), QStringLiteral("Ombrel")},
        {QStringLiteral("description"), toolText() + usageText()},
        {QStringLiteral("inputSchema"),
         QJsonObject{
             {QStringLiteral("type"), QStringLiteral("object")},
             {QStringLiteral("properties"), QJsonObject{{QStringLiteral("args"), args}}},
             {QStringLiteral("required"), QJsonArray{QStringLiteral("args")}},
         }},
    };
}

std::optional<QString> waitingSentence(const QByteArray &seen, bool &done)
{
    static const QByteArray start = "Waiting for the data folder: ";
    const qsizetype compared = std::min(seen.size(), start.size());
    if (seen.left(compared) != start.left(compared)) {
        done = true;
        return std::nullopt;
    }
    const qsizetype lineEnd = seen.indexOf('\n');
    if (lineEnd < 0)
        return std::nullopt;
    done = true;
    return QString::fromUtf8(seen.left(lineEnd)).trimmed();
}

namespace {

// The commands answered for while a disk held them up, left to finish their change: a QProcess
// kills its process when it goes, so these are never destroyed while they run.
std::vector<QProcess *> &leftRunning()
{
    static auto *left = new std::vector<QProcess *>;
    return *left;
}

void forgetThoseEnded()
{
    std::vector<QProcess *> &left = leftRunning();
    std::erase_if(left, [](QProcess *process) {
        if (process->state() != QProcess::NotRunning && !process->waitForFinished(0))
            return false;
        delete process;
        return true;
    });
}

} // namespace

std::optional<QString> heldUpLine(const QByteArray &seen)
{
    const QList<QByteArray> lines = seen.split('\n');
    // The last piece may be a line still coming.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i)).trimmed();
        if (isHeldUpSentence(line))
            return line;
    }
    return std::nullopt;
}

NotchRunResult runNotchWords(const QStringList &words, const QStringList &optionWords,
                             const std::function<void(const QString &)> &waiting)
{
    QString program = runningExecutablePath();
    if (program.isEmpty())
        program = kFallbackExecutable;
    forgetThoseEnded();

    auto owned = std::make_unique<QProcess>();
    QProcess &process = *owned;
    // Left running after its answer, it may outlive this server: its output then goes nowhere,
    // and that must not end it mid-change.
    process.setChildProcessModifier([] { ::signal(SIGPIPE, SIG_IGN); });
    process.setProgram(program);
    // An argument list takes no word over 128 KiB, and all of them together a few MiB: the words
    // go on the child's input instead, which carries nothing else (the server's own input holds
    // the client's requests, which a command must never read).
    process.setArguments(optionWords + QStringList{LaunchHooks::wordsOnInputOption(), QStringLiteral("YES")});
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(-1))
        return {QStringLiteral("Ombrel couldn't run: ") + process.errorString(), false};
    process.write(QJsonDocument(QJsonArray::fromStringList(words)).toJson(QJsonDocument::Compact));
    process.closeWriteChannel();

    // No time-out: a call lasts as long as its command, unless a disk holds it up. Its first
    // line is looked at as it comes, for the sentence of a wait for the lock.
    QByteArray output;
    bool firstLineSeen = !waiting;
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(-1);
        output += process.readAll();
        // The command says so within seconds, and goes on: its caller hears now that the change
        // will be saved, never that it failed.
        if (const std::optional<QString> held = heldUpLine(output)) {
            leftRunning().push_back(owned.release());
            return {*held, true};
        }
        if (firstLineSeen)
            continue;
        if (const std::optional<QString> sentence = waitingSentence(output, firstLineSeen))
            waiting(*sentence);
    }
    process.waitForFinished(-1);
    output += process.readAll();

    QString text = QString::fromUtf8(output).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Done.");
    const bool succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return {text, succeeded};
}

bool takesWordsOnInput(const QStringList &arguments)
{
    const qsizetype count = arguments.size();
    return count >= 3 && count % 2 == 1 && arguments.at(count - 2) == LaunchHooks::wordsOnInputOption()
        && arguments.last() == QLatin1String("YES") && !notchCommandWords(arguments);
}

std::optional<QStringList> argumentsWithWordsFromInput(const QStringList &arguments)
{
    QByteArray input;
    char chunk[65536];
    while (true) {
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        input.append(chunk, n);
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(input, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList words = arguments.mid(0, arguments.size() - 2);
    for (const QJsonValue &word : document.array()) {
        if (!word.isString())
            return std::nullopt;
        words.append(word.toString());
    }
    return words;
}

QJsonObject callNotchTool(const QJsonObject &params, const QStringList &optionWords,
                          const std::function<void(const QString &)> &waiting)
{
    const QJsonValue argumentsValue = params.value(QStringLiteral("arguments"));
    const QJsonObject arguments = argumentsValue.isObject() ? argumentsValue.toObject() : QJsonObject{};
    const auto refuse = [] { return mcpToolResult(refusalText(), true); };

    if (params.value(QStringLiteral("name")) != QJsonValue(QStringLiteral("notch")))
        return refuse();
    const QJsonValue argsValue = arguments.value(QStringLiteral("args"));
    if (!argsValue.isArray())
        return refuse();
    QStringList words;
    for (const QJsonValue &word : argsValue.toArray()) {
        if (!word.isString())
            return refuse();
        words.append(word.toString());
    }
    if (!isRunnableCall(words))
        return refuse();
    // A server whose client runs every call unasked takes no path: the person never saw it.
    if (LaunchHooks::pathCallsRefused()) {
        QStringList lower;
        for (const QString &word : std::as_const(words))
            lower.append(word.toLower());
        if (callTakesPath(lower))
            return mcpToolResult(pathRefusalText(), true);
    }

    const NotchRunResult run = runNotchWords(words, optionWords, waiting);
    return mcpToolResult(run.text, !run.succeeded);
}

QByteArray toolReplyLine(const QByteArray &id, const std::optional<QJsonObject> &result,
                         const std::optional<QJsonObject> &error)
{
    QJsonObject reply{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}};
    if (result)
        reply.insert(QStringLiteral("result"), *result);
    if (error)
        reply.insert(QStringLiteral("error"), *error);
    // The id goes in as text: a value parsed and written again could come back changed.
    const QByteArray rest = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    return "{\"id\":" + id + ',' + rest.mid(1) + '\n';
}

void writeToolReply(const QByteArray &id, const std::optional<QJsonObject> &result,
                    const std::optional<QJsonObject> &error)
{
    writeAll(STDOUT_FILENO, toolReplyLine(id, result, error));
}

QByteArray notchToolAnswer(const JsonRpcRequest &request, const QStringList &optionWords)
{
    const QByteArray &id = request.id;
    const QString &name = request.method;
    if (name == QLatin1String("initialize"))
        return toolReplyLine(id, initializeResult(request.params), std::nullopt);
    if (name == QLatin1String("ping"))
        return toolReplyLine(id, QJsonObject{}, std::nullopt);
    if (name == QLatin1String("tools/list"))
        return toolReplyLine(id, QJsonObject{{QStringLiteral("tools"), QJsonArray{notchToolSchema()}}}, std::nullopt);
    if (name == QLatin1String("tools/call")) {
        // A client that asked for progress hears why the call waits; others get the sentence
        // in the answer only.
        const QJsonValue token = request.params.value(QStringLiteral("_meta")).toObject().value(QStringLiteral("progressToken"));
        std::function<void(const QString &)> waiting;
        if (token.isString() || token.isDouble()) {
            waiting = [token](const QString &sentence) {
                const QJsonObject notification{
                    {QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                    {QStringLiteral("method"), QStringLiteral("notifications/progress")},
                    {QStringLiteral("params"),
                     QJsonObject{{QStringLiteral("progressToken"), token}, {QStringLiteral("progress"), 0},
                                 {QStringLiteral("message"), sentence}}},
                };
                writeAll(STDOUT_FILENO, QJsonDocument(notification).toJson(QJsonDocument::Compact) + '\n');
            };
        }
        return toolReplyLine(id, callNotchTool(request.params, optionWords, waiting), std::nullopt);
    }
    return toolReplyLine(id, std::nullopt, methodNotFound());
}

namespace {

std::optional<QByteArray> messageReply(const JsonRpcMessage &message, const ToolRequestAnswer &answer, bool inBatch)
{
    using Kind = JsonRpcMessage::Kind;
    switch (message.kind) {
    case Kind::request:
        return answer(message.request);
    case Kind::notification:
    case Kind::response:
        return std::nullopt;
    case Kind::parseError:
        return toolReplyLine(message.errorId, std::nullopt,
                             rpcError(-32700, message.invalidUtf8 ? QStringLiteral("Parse error: the message is not UTF-8")
                                                                  : QStringLiteral("Parse error")));
    case Kind::invalidRequest:
        return toolReplyLine(message.errorId, std::nullopt, rpcError(-32600, QStringLiteral("Invalid Request")));
    case Kind::batch:
        break;
    }
    // A batch is answered as JSON-RPC 2.0 has it, for the clients of the protocol's revisions
    // that send them: one array of the replies, in order, on one line; none when all were
    // notifications. An empty batch, or one inside another, is no request.
    if (inBatch || message.elements.isEmpty())
        return toolReplyLine("null", std::nullopt, rpcError(-32600, QStringLiteral("Invalid Request")));
    QByteArrayList replies;
    for (const QByteArray &element : message.elements) {
        if (std::optional<QByteArray> reply = messageReply(readJsonRpcMessage(element), answer, true)) {
            reply->chop(1);
            replies.append(*reply);
        }
    }
    if (replies.isEmpty())
        return std::nullopt;
    return '[' + replies.join(',') + "]\n";
}

// A line over the limit: only its start was kept.
std::optional<QByteArray> cutLineReply(const QByteArray &start)
{
    const JsonRpcMessage message = readCutJsonRpcMessage(start);
    if (message.kind == JsonRpcMessage::Kind::response)
        return std::nullopt;
    return toolReplyLine(message.errorId, std::nullopt,
                         rpcError(-32600, QStringLiteral("Invalid Request: a message can be at most 10 MiB")));
}

} // namespace

std::optional<QByteArray> toolLineReply(const QByteArray &line, const ToolRequestAnswer &answer)
{
    return messageReply(readJsonRpcMessage(line), answer, false);
}

int runNotchToolServer(const QStringList &arguments)
{
    const QStringList optionWords = serverOptionWords(arguments.isEmpty() ? ownArguments() : arguments);
    return serveToolLines([&optionWords](const JsonRpcRequest &request) { return notchToolAnswer(request, optionWords); });
}

int serveToolLines(const ToolRequestAnswer &answer)
{
    setLogToStandardError(false);
    // Qt's own warnings (a process that could not start, and so on) would reach standard error.
    logQtMessages();
    // A client that goes away mid-reply must not kill the server with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    // The line so far; of a line over the limit only its start (room for a "\r" before the
    // line break), the rest read and dropped up to the line break.
    QByteArray line;
    bool cut = false;
    const auto finishLine = [&] {
        std::optional<QByteArray> reply;
        if (!cut && line.endsWith('\r'))
            line.chop(1);
        if (cut || line.size() > kMaxToolLineBytes)
            reply = cutLineReply(line);
        else if (!line.trimmed().isEmpty())
            reply = toolLineReply(line, answer);
        if (reply)
            writeAll(STDOUT_FILENO, *reply);
        line = QByteArray();
        cut = false;
    };

    static constexpr qsizetype chunkSize = 65536;
    std::unique_ptr<char[]> chunk(new char[chunkSize]);
    while (true) {
        const ssize_t length = ::read(STDIN_FILENO, chunk.get(), chunkSize);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        const char *at = chunk.get();
        const char *const end = at + length;
        while (at < end) {
            const char *const lineBreak = static_cast<const char *>(std::memchr(at, '\n', end - at));
            const char *const pieceEnd = lineBreak ? lineBreak : end;
            if (!cut) {
                const qsizetype room = kMaxToolLineBytes + 1 - line.size();
                const qsizetype piece = pieceEnd - at;
                line.append(at, std::min(piece, room));
                cut = piece > room;
            }
            if (!lineBreak)
                break;
            finishLine();
            at = lineBreak + 1;
        }
    }
    // A last line without its line break.
    if (!line.isEmpty())
        finishLine();
    return 0;
}

NotchServerCommand notchServerCommand()
{
    QString command = runningExecutablePath();
    if (command.isEmpty())
        command = kFallbackExecutable;

    // Only what the server's commands need to find the app's data and settings: the app's other
    // launch pairs are test hooks and one-run settings, nothing an agent's server should carry.
    // The data folder goes as the full path the app resolved, so neither the agent's working
    // folder nor its smaller environment (no XDG folders) can point the server elsewhere.
    QStringList arguments{LaunchHooks::dataFolderOption(), DataDirectory::resolve()};
    if (const auto suite = LaunchHooks::launchSettingsSuite())
        arguments << LaunchHooks::settingsSuiteOption() << *suite;
    arguments << QStringLiteral("mcp");
    return {command, arguments};
}
