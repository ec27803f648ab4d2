#pragma once

#include "agents/StreamLine.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

// The events of `codex exec --json` read into typed events; the chat and a team's Codex member
// each handle them in their own way.
namespace CodexStream {

struct ThreadStarted final
{
    std::optional<QString> threadID;
};

// An item starting or done: a command, a file change, a search, a tool call, a message, …
struct Item final
{
    QString itemType;
    QJsonObject item;
};
struct ItemStarted final
{
    Item item;
};
struct ItemCompleted final
{
    Item item;
};

struct TurnCompleted final
{
    std::optional<QJsonObject> usage;
};

struct TurnFailed final
{
    std::optional<QString> message;
};

struct Error final
{
    std::optional<QString> message;
};

struct Other final
{
};

using Body = std::variant<Other, ThreadStarted, ItemStarted, ItemCompleted, TurnCompleted, TurnFailed, Error>;

struct Event final
{
    QString type;
    Body body;
};

// None when the line is no JSON object with a string "type".
std::optional<Event> read(const QByteArray &line);
Event read(const QString &type, const QJsonObject &object);

// The activity line of an item that starts; none for an item without one.
std::optional<QString> itemActivity(const Item &item);

} // namespace CodexStream
