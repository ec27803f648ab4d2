/*
 * Checks how ClaudeStream::read turns one JSON line into a typed event, and which lines it
 * refuses. The table test sends each line through read, puts the event into a few words with
 * described and compares the text, so a mismatch shows the event's kind and its fields together.
 * The other tests cover input that gives no event, the session id kept beside the body, and the
 * search for tool results. Lines that must be refused are written as raw bytes, since the line
 * helper can only produce a JSON object.
 */
#include "agents/ClaudeStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The event in a few words, so a table can say what each line must become.
QString described(const ClaudeStream::Body &body)
{
    using namespace ClaudeStream;
    // std::visit needs an overload for each alternative of the body, so a new kind of event must
    // be given its words here before the test builds.
    struct Words
    {
        QString operator()(const Other &) const { return QStringLiteral("other"); }
        QString operator()(const Partial &p) const
        {
            // A partial event holds one of several parts. Block starts and text deltas are spelled
            // out, and whatever else it holds becomes the bare word "partial". A dash stands for a
            // block without a name.
            if (const auto *start = std::get_if<BlockStart>(&p.part))
                return QStringLiteral("start ") + start->blockType + QLatin1Char(' ') + start->name.value_or("-");
            if (const auto *delta = std::get_if<TextDelta>(&p.part))
                return QStringLiteral("delta ") + delta->text;
            return QStringLiteral("partial");
        }
        QString operator()(const System &s) const
        {
            // The dashes keep an unset field apart from an empty one: "system init - opus" says
            // that the status is missing, where an empty status would leave two spaces.
            return QStringLiteral("system %1 %2 %3")
                .arg(s.subtype.value_or("-"), s.status.value_or("-"), s.model.value_or("-"));
        }
        QString operator()(const RateLimit &r) const
        {
            // Only the presence of usage is told, so the numbers themselves are not compared here.
            return r.usage ? QStringLiteral("limit usage") : QStringLiteral("limit none");
        }
        QString operator()(const ToolResults &t) const
        {
            return t.any ? QStringLiteral("results yes") : QStringLiteral("results no");
        }
        // The bar shows where one text ends and the next begins, so "Hello|again" means two
        // entries and not one joined text.
        QString operator()(const Assistant &a) const { return QStringLiteral("assistant ") + a.texts.join('|'); }
        QString operator()(const Result &r) const
        {
            // An empty text leaves two spaces in a row, which is why the failed result is expected
            // as "result  error -".
            return QStringLiteral("result %1 %2 %3")
                .arg(r.text, r.isError ? "error" : "ok", r.usage ? "usage" : "-");
        }
        QString operator()(const ControlRequest &c) const
        {
            return QStringLiteral("control ") + c.requestID + QLatin1Char(' ') + c.subtype.value_or("-");
        }
    };
    return std::visit(Words{}, body);
}

QByteArray line(const QJsonObject &object)
{
    // The compact form puts the whole object on one line, as a stream read line by line needs; the
    // indented form would spread it over several.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Fields of the wrong type matter here as much as good ones: they must leave a value unset or turn
// the event into a plainer one, but read must still return an event for each line in the table.
TEST(ClaudeStreamTest, LinesBecomeTypedEvents)
{
    struct Case
    {
        const char *name;
        QByteArray line;
        QString expected;
    };
    const QJsonObject textBlock{{"type", "text"}, {"text", "Hello"}};
    // A content block that is no object still gives a partial event, while a stream event whose
    // "event" is no object falls to "other". The assistant case puts five entries into the
    // content, and only the two text blocks with a string text come out. In the failed result, a
    // usage of 1 is no object and so counts as absent. A control request needs both its id and an
    // object as its request; lacking either, it is "other".
    const QList<Case> cases{
        {"text block", line({{"type", "stream_event"},
                             {"event", QJsonObject{{"type", "content_block_start"},
                                                   {"content_block", QJsonObject{{"type", "text"}}}}}}),
         "start text -"},
        {"tool block with its name",
         line({{"type", "stream_event"},
               {"event", QJsonObject{{"type", "content_block_start"},
                                     {"content_block", QJsonObject{{"type", "tool_use"}, {"name", "Read"}}}}}}),
         "start tool_use Read"},
        {"block that is no object", line({{"type", "stream_event"},
                                          {"event", QJsonObject{{"type", "content_block_start"}, {"content_block", 3}}}}),
         "partial"},
        {"text piece", line({{"type", "stream_event"},
                             {"event", QJsonObject{{"type", "content_block_delta"},
                                                   {"delta", QJsonObject{{"type", "text_delta"}, {"text", "Hi"}}}}}}),
         "delta Hi"},
        {"piece of another kind",
         line({{"type", "stream_event"},
               {"event", QJsonObject{{"type", "content_block_delta"},
                                     {"delta", QJsonObject{{"type", "input_json_delta"}, {"text", "{"}}}}}}),
         "partial"},
        {"stream event without an object", line({{"type", "stream_event"}, {"event", "x"}}), "other"},
        {"system init", line({{"type", "system"}, {"subtype", "init"}, {"model", "opus"}}), "system init - opus"},
        {"system status", line({{"type", "system"}, {"subtype", "status"}, {"status", "compacting"}}),
         "system status compacting -"},
        {"rate limit without numbers", line({{"type", "rate_limit_event"}}), "limit none"},
        {"tool result back", line({{"type", "user"},
                                   {"message", QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "tool_result"}}}}}}}),
         "results yes"},
        {"plain user message", line({{"type", "user"}, {"message", QJsonObject{{"content", "hi"}}}}), "results no"},
        {"assistant texts only",
         line({{"type", "assistant"},
               {"message", QJsonObject{{"content", QJsonArray{textBlock, QJsonObject{{"type", "tool_use"}},
                                                              QJsonObject{{"type", "text"}, {"text", 5}}, 7,
                                                              QJsonObject{{"type", "text"}, {"text", "again"}}}}}}}),
         "assistant Hello|again"},
        {"result with usage", line({{"type", "result"}, {"result", "Done"}, {"usage", QJsonObject{}}}),
         "result Done ok usage"},
        {"failed result", line({{"type", "result"}, {"is_error", true}, {"usage", 1}}), "result  error -"},
        {"tool request", line({{"type", "control_request"}, {"request_id", "r1"},
                               {"request", QJsonObject{{"subtype", "can_use_tool"}}}}),
         "control r1 can_use_tool"},
        {"request without an id", line({{"type", "control_request"}, {"request", QJsonObject{}}}), "other"},
        {"request that is no object", line({{"type", "control_request"}, {"request_id", "r2"}, {"request", "x"}}),
         "other"},
        {"unknown type", line({{"type", "keep_alive"}}), "other"},
    };
    for (const Case &test : cases) {
        // The cases share the same checks, so the name is what tells which one failed.
        SCOPED_TRACE(test.name);
        const auto event = ClaudeStream::read(test.line);
        // The event is dereferenced on the next line, so an empty result has to end the test here;
        // the cases after it are then not run.
        ASSERT_TRUE(event);
        EXPECT_EQ(described(event->body), test.expected);
    }
}

TEST(ClaudeStreamTest, OnlyObjectsWithAStringTypeAreRead)
{
    // In order: no bytes, text that is not JSON, an array, an object whose type is a number, and
    // an object with a session but no type.
    for (const QByteArray &bad : {QByteArray(), QByteArray("not json"), QByteArray("[1,2]"), QByteArray("{\"type\":3}"),
                                  QByteArray("{\"session_id\":\"s\"}")}) {
        EXPECT_FALSE(ClaudeStream::read(bad)) << bad.constData();
    }
}

TEST(ClaudeStreamTest, EveryEventCarriesItsSession)
{
    // A type that read does not know still keeps its session id, although its body is only
    // "other".
    EXPECT_EQ(ClaudeStream::read(line({{"type", "keep_alive"}, {"session_id", "abc"}}))->sessionID, QString("abc"));
    // A numeric id is left unset without costing the event itself.
    EXPECT_FALSE(ClaudeStream::read(line({{"type", "result"}, {"session_id", 4}}))->sessionID);
    // The string entry must be passed over and the search go on, since the tool result comes
    // second.
    EXPECT_TRUE(ClaudeStream::hasToolResult(QJsonArray{"x", QJsonObject{{"type", "tool_result"}}}));
    EXPECT_FALSE(ClaudeStream::hasToolResult(QJsonArray{QJsonObject{{"type", "text"}}}));
}

} // namespace
