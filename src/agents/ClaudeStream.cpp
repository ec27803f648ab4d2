/*
 * Turns one line of Claude's output into a typed event. The byte version of read leaves the JSON
 * parsing to StreamLine and hands the type and object to the second read, which chooses the body's
 * variant by the type string. Nothing is kept from one call to the next, so a handler that joins
 * text pieces or follows a session holds that state itself. Fields of the wrong JSON type become
 * none or Qt's default value, never an error.
 */
#include "agents/ClaudeStream.h"

#include "platform/Clock.h"

#include <QJsonValue>

namespace {

// Keeps a missing or non-string field (none) apart from an empty string, which toString() alone
// would merge.
std::optional<QString> stringValue(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Only a missing or non-object "event" gives Other; an inner kind not handled here still gives a
// Partial, holding std::monostate.
ClaudeStream::Body partial(const QJsonObject &object)
{
    using namespace ClaudeStream;
    const QJsonValue eventValue = object.value(QStringLiteral("event"));
    if (!eventValue.isObject())
        return Other{};
    const QJsonObject event = eventValue.toObject();
    const QString kind = event.value(QStringLiteral("type")).toString();
    if (kind == QLatin1String("content_block_start")) {
        const QJsonValue block = event.value(QStringLiteral("content_block"));
        if (block.isObject())
            return Partial{BlockStart{block.toObject().value(QStringLiteral("type")).toString(),
                                      stringValue(block.toObject(), "name")}};
    } else if (kind == QLatin1String("content_block_delta")) {
        const QJsonObject delta = event.value(QStringLiteral("delta")).toObject();
        const auto text = stringValue(delta, "text");
        // A delta of another type, or one whose text is no string, falls through to the empty
        // Partial, while an empty string still counts as a TextDelta.
        if (delta.value(QStringLiteral("type")).toString() == QLatin1String("text_delta") && text)
            return Partial{TextDelta{*text}};
    }
    return Partial{};
}

ClaudeStream::Body body(const QString &type, const QJsonObject &object)
{
    using namespace ClaudeStream;
    if (type == QLatin1String("stream_event"))
        return partial(object);
    if (type == QLatin1String("system"))
        return System{stringValue(object, "subtype"), stringValue(object, "status"), stringValue(object, "model")};
    // The current time goes in with the object, so this body can depend on when the line is read.
    if (type == QLatin1String("rate_limit_event"))
        return RateLimit{AgentModels::claudeUsage(object, Clock::instance().now())};
    // Content that is a plain string becomes an empty array here, which gives `any` = false.
    if (type == QLatin1String("user"))
        return ToolResults{hasToolResult(
            object.value(QStringLiteral("message")).toObject().value(QStringLiteral("content")).toArray())};
    if (type == QLatin1String("assistant")) {
        Assistant assistant;
        assistant.message = object.value(QStringLiteral("message")).toObject();
        assistant.content = assistant.message.value(QStringLiteral("content")).toArray();
        // std::as_const keeps the loop on const iterators; the non-const begin() could detach the
        // array and copy it.
        for (const QJsonValue &item : std::as_const(assistant.content)) {
            const QJsonObject block = item.toObject();
            // Content of text "a", a tool_use and text "b" gives texts "a", "b", while `content`
            // keeps all three blocks in place.
            if (block.value(QStringLiteral("type")).toString() == QLatin1String("text"))
                if (const auto text = stringValue(block, "text"))
                    assistant.texts.append(*text);
        }
        return assistant;
    }
    if (type == QLatin1String("result")) {
        Result result;
        result.text = stringValue(object, "result").value_or(QString());
        result.isError = object.value(QStringLiteral("is_error")).toBool(false);
        // A missing usage stays none, apart from an empty object; modelUsage below makes no such
        // difference.
        if (const QJsonValue usage = object.value(QStringLiteral("usage")); usage.isObject())
            result.usage = usage.toObject();
        result.modelUsage = object.value(QStringLiteral("modelUsage")).toObject();
        return result;
    }
    if (type == QLatin1String("control_request")) {
        const auto requestID = stringValue(object, "request_id");
        const QJsonValue request = object.value(QStringLiteral("request"));
        // The id and the request are stored as plain values, so both must be present; a missing
        // subtype is passed on as none.
        if (!requestID || !request.isObject())
            return Other{};
        return ControlRequest{*requestID, request.toObject(), stringValue(request.toObject(), "subtype")};
    }
    return Other{};
}

} // namespace

std::optional<ClaudeStream::Event> ClaudeStream::read(const QByteArray &line)
{
    const auto read = StreamLine::read(line);
    if (!read)
        return std::nullopt;
    return ClaudeStream::read(read->type, read->object);
}

// The session id is taken before the type matters, so even an Other event carries it.
ClaudeStream::Event ClaudeStream::read(const QString &type, const QJsonObject &object)
{
    return {type, stringValue(object, "session_id"), body(type, object)};
}

bool ClaudeStream::hasToolResult(const QJsonArray &content)
{
    // An item that is no object reads as an empty one, has no string type and is passed over.
    for (const QJsonValue &item : content) {
        const QJsonValue type = item.toObject().value(QStringLiteral("type"));
        if (type.isString() && type.toString() == QStringLiteral("tool_result"))
            return true;
    }
    return false;
}
