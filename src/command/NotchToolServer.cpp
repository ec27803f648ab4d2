#include "command/NotchToolServer.h"

#include "command/JsonRpcLine.h"
#include "command/NotchCommand.h"
#include "platform/Defaults.h"
#include "platform/LaunchHooks.h"
#include "platform/Log.h"
#include "platform/QtMessages.h"
#include "platform/WriteAll.h"
#include "store/DataFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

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

QJsonObject methodNotFound()
{
    return QJsonObject{{QStringLiteral("code"), -32601}, {QStringLiteral("message"), QStringLiteral("Method not found")}};
}

QString serverVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

QJsonObject initializeResult(const QJsonObject &params)
{
    const QJsonValue asked = params.value(QStringLiteral("protocolVersion"));
    return QJsonObject{
        {QStringLiteral("protocolVersion"), asked.isString() ? asked.toString() : QString::fromLatin1(kNotchProtocolVersion)},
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

NotchRunResult runNotchWords(const QStringList &words, const QStringList &optionWords)
{
    QString program = runningExecutablePath();
    if (program.isEmpty())
        program = kFallbackExecutable;

    QProcess process;
    process.setProgram(program);
    process.setArguments(optionWords + words);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The server's own input carries the client's requests; a command must never read them.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return {QStringLiteral("Ombrel couldn't run: ") + process.errorString(), false};

    // No time-out: a call lasts as long as its command.
    process.waitForFinished(-1);
    const QByteArray output = process.readAll();

    QString text = QString::fromUtf8(output).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Done.");
    const bool succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return {text, succeeded};
}

QJsonObject callNotchTool(const QJsonObject &params, const QStringList &optionWords)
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

    const NotchRunResult run = runNotchWords(words, optionWords);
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

std::optional<QByteArray> notchToolReply(const QByteArray &line, const QStringList &optionWords)
{
    const std::optional<JsonRpcRequest> read = readJsonRpcRequest(line);
    if (!read)
        return std::nullopt;
    const QJsonObject &request = read->message;
    const QByteArray &id = read->id;

    const QJsonValue paramsValue = request.value(QStringLiteral("params"));
    const QJsonObject params = paramsValue.isObject() ? paramsValue.toObject() : QJsonObject{};
    const QJsonValue method = request.value(QStringLiteral("method"));
    if (!method.isString())
        return toolReplyLine(id, std::nullopt, methodNotFound());

    const QString name = method.toString();
    if (name == QLatin1String("initialize"))
        return toolReplyLine(id, initializeResult(params), std::nullopt);
    if (name == QLatin1String("ping"))
        return toolReplyLine(id, QJsonObject{}, std::nullopt);
    if (name == QLatin1String("tools/list"))
        return toolReplyLine(id, QJsonObject{{QStringLiteral("tools"), QJsonArray{notchToolSchema()}}}, std::nullopt);
    if (name == QLatin1String("tools/call"))
        return toolReplyLine(id, callNotchTool(params, optionWords), std::nullopt);
    return toolReplyLine(id, std::nullopt, methodNotFound());
}

int runNotchToolServer(const QStringList &arguments)
{
    const QStringList optionWords = serverOptionWords(arguments.isEmpty() ? ownArguments() : arguments);
    return serveToolLines([&optionWords](const QByteArray &line) { return notchToolReply(line, optionWords); });
}

int serveToolLines(const std::function<std::optional<QByteArray>(const QByteArray &line)> &reply)
{
    setLogToStandardError(false);
    // Qt's own warnings (a process that could not start, and so on) would reach standard error.
    logQtMessages();
    // A client that goes away mid-reply must not kill the server with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    char *buffer = nullptr;
    size_t capacity = 0;
    while (true) {
        const ssize_t length = ::getline(&buffer, &capacity, stdin);
        if (length < 0)
            break;
        QByteArray line(buffer, length);
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (const auto answer = reply(line))
            writeAll(STDOUT_FILENO, *answer);
    }
    std::free(buffer);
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
