#pragma once

#include "agents/AgentModels.h"
#include "agents/StreamLine.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// Claude Code's stream-json output read into typed events; the chat and a team's Claude member
// each handle them in their own way.
namespace ClaudeStream {

// A "stream_event" with an object inside: a content block opening, a piece of text, or another.
struct BlockStart final
{
    QString blockType; // "text", "tool_use", "thinking", …
    std::optional<QString> name;
};
struct TextDelta final
{
    QString text;
};
struct Partial final
{
    std::variant<std::monostate, BlockStart, TextDelta> part;
};

struct System final
{
    std::optional<QString> subtype;
    std::optional<QString> status;
    std::optional<QString> model;
};

struct RateLimit final
{
    std::optional<AgentModels::Usage> usage;
};

// A "user" message: tool results coming back.
struct ToolResults final
{
    bool any = false;
};

struct Assistant final
{
    QJsonObject message;
    QJsonArray content;
    // The text blocks of the content, in order.
    QStringList texts;
};

struct Result final
{
    QString text;
    bool isError = false;
    std::optional<QJsonObject> usage;
    QJsonObject modelUsage;
};

// A "control_request" with a string id and an object request.
struct ControlRequest final
{
    QString requestID;
    QJsonObject request;
    std::optional<QString> subtype;
};

// Any other line, and the kinds above when their body is malformed.
struct Other final
{
};

using Body = std::variant<Other, Partial, System, RateLimit, ToolResults, Assistant, Result, ControlRequest>;

struct Event final
{
    QString type;
    // Nearly every event repeats the session's id.
    std::optional<QString> sessionID;
    Body body;
};

// None when the line is no JSON object with a string "type".
std::optional<Event> read(const QByteArray &line);
Event read(const QString &type, const QJsonObject &object);

// Whether a message's content holds a "tool_result" block.
bool hasToolResult(const QJsonArray &content);

} // namespace ClaudeStream
