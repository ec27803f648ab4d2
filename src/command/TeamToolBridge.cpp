// The team tool bridge: `ombrel team-mcp <inbox> <names>`, started by Codex as its tool server.
// It speaks JSON-RPC lines on standard input and output and hands each call to the running app
// through the member's inbox file; nothing goes to standard error.

#include "command/TeamToolBridge.h"

#include "command/JsonRpcLine.h"
#include "command/NotchToolServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QUuid>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace TeamToolBridge {

namespace {

const QString kNoTask = QStringLiteral("Give them the task: its goal and the files they own.");

QJsonObject stringProperty(const QString &description)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("description"), description}};
}

QString stringArgument(const QJsonObject &arguments, const char *key)
{
    const QJsonValue value = arguments.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

QJsonObject askTool(const QStringList &names)
{
    const QStringList offered = names + QStringList{QStringLiteral("new Claude Code"), QStringLiteral("new Codex")};
    return QJsonObject{
        {QStringLiteral("name"), QStringLiteral("ask")},
        {QStringLiteral("description"),
         QStringLiteral("Hand a teammate (another coding agent working in this same project with you) a task they're "
                        "better at, or one that can run alongside your work in other files. Confirms acceptance; busy "
                        "teammates queue it, and their result comes back to you as a message later. Give a complete brief: "
                        "the goal, the files they own, what not to touch.")},
        {QStringLiteral("inputSchema"),
         QJsonObject{
             {QStringLiteral("type"), QStringLiteral("object")},
             {QStringLiteral("properties"),
              QJsonObject{
                  {QStringLiteral("teammate"),
                   stringProperty(QStringLiteral("Who, by name: ") + offered.join(QStringLiteral(", "))
                                  + QStringLiteral(". \"new Claude Code\" or \"new Codex\" brings someone new into the chat "
                                                   "for it (when the job splits and everyone is busy)."))},
                  {QStringLiteral("title"), stringProperty(QStringLiteral("A few words the person sees, e.g. \"Settings screen layout\"."))},
                  {QStringLiteral("task"), stringProperty(QStringLiteral("The complete brief."))}}},
             {QStringLiteral("required"), QJsonArray{QStringLiteral("teammate"), QStringLiteral("title"), QStringLiteral("task")}}}}};
}

QJsonObject startChatTool()
{
    static const QJsonObject tool{
        {QStringLiteral("name"), QStringLiteral("start_chat")},
        {QStringLiteral("description"),
         QStringLiteral("Open a new group chat in this same project for a separate part of the work, with new people (1 "
                        "to 3: \"Claude Code\" or \"Codex\" each), and give it the task. It works at the same time as this "
                        "chat; its result comes back to you as a message when they're done. Use it for a big, self-contained "
                        "part that would crowd this chat; for a single task, ask a teammate instead. Say in the task which "
                        "files they own.")},
        {QStringLiteral("inputSchema"),
         QJsonObject{
             {QStringLiteral("type"), QStringLiteral("object")},
             {QStringLiteral("properties"),
              QJsonObject{
                  {QStringLiteral("title"), stringProperty(QStringLiteral("What the chat is for, a few words the person sees."))},
                  {QStringLiteral("people"),
                   QJsonObject{{QStringLiteral("type"), QStringLiteral("array")},
                               {QStringLiteral("items"),
                                QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                            {QStringLiteral("enum"), QJsonArray{QStringLiteral("Claude Code"), QStringLiteral("Codex")}}}},
                               {QStringLiteral("description"), QStringLiteral("Who joins it, e.g. [\"Claude Code\", \"Codex\"].")}}},
                  {QStringLiteral("task"),
                   stringProperty(QStringLiteral("The complete brief: the goal, the files they own, what not to touch, how to check it."))}}},
             {QStringLiteral("required"), QJsonArray{QStringLiteral("title"), QStringLiteral("people"), QStringLiteral("task")}}}}};
    return tool;
}

QJsonObject callTool(const QJsonObject &params, const QString &inbox, const QStringList &names)
{
    const QJsonObject arguments = params.value(QStringLiteral("arguments")).toObject();
    const QString name = params.value(QStringLiteral("name")).toString();
    const QString task = stringArgument(arguments, "task").trimmed();
    if (name == QLatin1String("start_chat")) {
        if (task.isEmpty())
            return mcpToolResult(kNoTask, true);
        QJsonArray people;
        const QJsonValue given = arguments.value(QStringLiteral("people"));
        if (given.isString()) {
            people.append(given);
        } else if (given.isArray()) {
            const QJsonArray list = given.toArray();
            if (std::all_of(list.begin(), list.end(), [](const QJsonValue &v) { return v.isString(); }))
                people = list;
        }
        return deliver(QJsonObject{{QStringLiteral("kind"), QStringLiteral("start_chat")},
                                   {QStringLiteral("title"), stringArgument(arguments, "title")},
                                   {QStringLiteral("people"), people},
                                   {QStringLiteral("task"), task}},
                       inbox);
    }
    if (name == QLatin1String("ask")) {
        if (task.isEmpty())
            return mcpToolResult(kNoTask, true);
        const QString title = stringArgument(arguments, "title").trimmed();
        const QString teammate = stringArgument(arguments, "teammate");
        const QStringList offered = names + QStringList{QStringLiteral("new Claude Code"), QStringLiteral("new Codex")};
        if (!offered.contains(teammate, Qt::CaseInsensitive))
            return mcpToolResult(QStringLiteral("No teammate called ") + teammate + QStringLiteral(". Available: ")
                                     + names.join(QStringLiteral(", ")) + QLatin1Char('.'),
                                 true);
        return deliver(QJsonObject{{QStringLiteral("to"), teammate},
                                   {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("A task") : title},
                                   {QStringLiteral("task"), task}},
                       inbox);
    }
    return mcpToolResult(kNoTask, true);
}

QJsonObject deliver(QJsonObject request, const QString &inbox, int waitMs)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString answerPath = inbox + QStringLiteral(".reply-") + id;
    request.insert(QStringLiteral("id"), id);
    const QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
    QJsonObject result;
    // Only an inbox the app made counts: it is never created here.
    const int fd = inbox.isEmpty() ? -1 : ::open(QFile::encodeName(inbox).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        result = mcpToolResult(QStringLiteral("The notch isn't listening right now; do it yourself."), true);
    } else {
        ssize_t written;
        do {
            written = ::write(fd, line.constData(), size_t(line.size()));
        } while (written < 0 && errno == EINTR);
        ::close(fd);
        QDeadlineTimer deadline(waitMs);
        while (true) {
            QFile answer(answerPath);
            if (answer.open(QIODevice::ReadOnly)) {
                const QJsonDocument document = QJsonDocument::fromJson(answer.readAll());
                if (document.isObject()) {
                    result = document.object();
                    break;
                }
            }
            if (deadline.hasExpired()) {
                result = mcpToolResult(QStringLiteral("Delivery wasn't confirmed. Do not assume the task started or send it "
                                                      "twice; ask the person to check the Team chat."),
                                       true);
                break;
            }
            QThread::msleep(50);
        }
    }
    QFile::remove(answerPath);
    return result;
}

QByteArray bridgeReply(const JsonRpcRequest &request, const QString &inbox, const QStringList &names)
{
    const QByteArray &id = request.id;
    const QString &method = request.method;
    if (method == QLatin1String("initialize")) {
        return toolReplyLine(id,
                             QJsonObject{{QStringLiteral("protocolVersion"), negotiatedProtocolVersion(request.params)},
                                         {QStringLiteral("capabilities"), QJsonObject{{QStringLiteral("tools"), QJsonObject{}}}},
                                         {QStringLiteral("serverInfo"),
                                          QJsonObject{{QStringLiteral("name"), QStringLiteral("team")}, {QStringLiteral("version"), QStringLiteral("1")}}}},
                             std::nullopt);
    }
    if (method == QLatin1String("ping"))
        return toolReplyLine(id, QJsonObject{}, std::nullopt);
    if (method == QLatin1String("tools/list"))
        return toolReplyLine(id, QJsonObject{{QStringLiteral("tools"), QJsonArray{askTool(names), startChatTool()}}}, std::nullopt);
    if (method == QLatin1String("tools/call"))
        return toolReplyLine(id, callTool(request.params, inbox, names), std::nullopt);
    return toolReplyLine(id, std::nullopt,
                         QJsonObject{{QStringLiteral("code"), -32601}, {QStringLiteral("message"), QStringLiteral("Method not found")}});
}

int serveTools(const QString &inbox, const QStringList &names)
{
    return serveToolLines([&](const JsonRpcRequest &request) { return bridgeReply(request, inbox, names); });
}

} // namespace TeamToolBridge
