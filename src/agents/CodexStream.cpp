/*
 * Reads the JSON lines of a Codex run into typed events and words the activity line for an item
 * that starts. Both forms of read meet in the one that takes a type and an object, which holds no
 * state between calls. An ItemStarted's item can be given to itemActivity, which looks at the raw
 * JSON kept beside the item's type.
 */
#include "agents/CodexStream.h"

#include "agents/ToolActivity.h"

#include <QJsonValue>

namespace {

std::optional<QString> stringValue(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// A missing or non-object "item" gives an empty type and object; the event is still returned, and
// itemActivity then finds no line for it.
CodexStream::Item item(const QJsonObject &object)
{
    const QJsonObject item = object.value(QStringLiteral("item")).toObject();
    return {item.value(QStringLiteral("type")).toString(), item};
}

} // namespace

std::optional<CodexStream::Event> CodexStream::read(const QByteArray &line)
{
    const auto read = StreamLine::read(line);
    if (!read)
        return std::nullopt;
    return CodexStream::read(read->type, read->object);
}

CodexStream::Event CodexStream::read(const QString &type, const QJsonObject &object)
{
    if (type == QLatin1String("thread.started"))
        return {type, ThreadStarted{stringValue(object, "thread_id")}};
    if (type == QLatin1String("item.started"))
        return {type, ItemStarted{item(object)}};
    if (type == QLatin1String("item.completed"))
        return {type, ItemCompleted{item(object)}};
    if (type == QLatin1String("turn.completed")) {
        const QJsonValue usage = object.value(QStringLiteral("usage"));
        return {type, TurnCompleted{usage.isObject() ? std::optional<QJsonObject>(usage.toObject()) : std::nullopt}};
    }
    // The message lies one level down here, inside an "error" object, whereas the "error" event
    // below has it at the top.
    if (type == QLatin1String("turn.failed"))
        return {type, TurnFailed{stringValue(object.value(QStringLiteral("error")).toObject(), "message")}};
    if (type == QLatin1String("error"))
        return {type, Error{stringValue(object, "message")}};
    return {type, Other{}};
}

std::optional<QString> CodexStream::itemActivity(const Item &started)
{
    const QString &type = started.itemType;
    const QJsonObject &item = started.item;
    if (type == QLatin1String("command_execution")) {
        const QString command = stringValue(item, "command").value_or(QString());
        // A missing command and an empty one both end here, since value_or folds them together.
        if (command.isEmpty())
            return QStringLiteral("Running a command");
        // The command is passed on as the input of a "Bash" call, so its wording comes from the
        // same function that describes tool calls.
        return ToolActivity::describeTool(QStringLiteral("Bash"),
                                          {{QStringLiteral("command"), unwrapShellCommand(command)}});
    }
    if (type == QLatin1String("file_change"))
        return QStringLiteral("Editing files");
    if (type == QLatin1String("web_search")) {
        const auto query = stringValue(item, "query");
        // Only a missing query takes the fixed text; an empty one still goes to describeTool.
        return query ? ToolActivity::describeTool(QStringLiteral("WebSearch"), {{QStringLiteral("query"), *query}})
                     : QStringLiteral("Searching the web");
    }
    if (type == QLatin1String("mcp_tool_call"))
        return ToolActivity::describeTool(stringValue(item, "tool").value_or(QString()),
                                          item.value(QStringLiteral("arguments")).toObject());
    if (type == QLatin1String("reasoning"))
        return QStringLiteral("Thinking");
    // Message items and types not listed above get no activity line, which callers must allow for.
    return std::nullopt;
}
