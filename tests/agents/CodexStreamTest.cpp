/*
 * Checks how CodexStream::read turns one JSON line into a typed event, and how itemActivity words
 * an item that starts. The first test takes the expected type out of the body with std::get, which
 * throws and so fails the test when read chose another. The second does without read and builds
 * each item by hand, so the wording is checked on its own.
 */
#include "agents/CodexStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QByteArray line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TEST(CodexStreamTest, LinesBecomeTypedEvents)
{
    using namespace CodexStream;
    const auto thread = read(line({{"type", "thread.started"}, {"thread_id", "t-1"}}));
    ASSERT_TRUE(thread);
    EXPECT_EQ(std::get<ThreadStarted>(thread->body).threadID, QString("t-1"));
    // A numeric id leaves threadID unset, yet the event is still a ThreadStarted.
    EXPECT_FALSE(std::get<ThreadStarted>(read(line({{"type", "thread.started"}, {"thread_id", 2}}))->body).threadID);

    const auto started = read(line({{"type", "item.started"}, {"item", QJsonObject{{"type", "reasoning"}}}}));
    EXPECT_EQ(std::get<ItemStarted>(started->body).item.itemType, "reasoning");
    const auto done = read(line({{"type", "item.completed"},
                                 {"item", QJsonObject{{"type", "agent_message"}, {"text", "Hi"}}}}));
    // An item carries its whole JSON object beside its type, so fields such as the text are looked
    // up there.
    EXPECT_EQ(std::get<ItemCompleted>(done->body).item.item.value("text").toString(), "Hi");

    EXPECT_TRUE(std::get<TurnCompleted>(read(line({{"type", "turn.completed"}, {"usage", QJsonObject{}}}))->body).usage);
    // Usage counts only as an object: the empty one above is present, the number 3 is not.
    EXPECT_FALSE(std::get<TurnCompleted>(read(line({{"type", "turn.completed"}, {"usage", 3}}))->body).usage);
    EXPECT_EQ(std::get<TurnFailed>(read(line({{"type", "turn.failed"}, {"error", QJsonObject{{"message", "no"}}}}))->body)
                  .message,
              QString("no"));
    // The message is looked for inside an error object, so a bare string gives a failed turn
    // without a message.
    EXPECT_FALSE(std::get<TurnFailed>(read(line({{"type", "turn.failed"}, {"error", "no"}}))->body).message);
    EXPECT_EQ(std::get<Error>(read(line({{"type", "error"}, {"message", "down"}}))->body).message, QString("down"));
    // An unknown type is still an event; an array or a null type, as in the two checks below,
    // gives none.
    EXPECT_TRUE(std::holds_alternative<Other>(read(line({{"type", "session.configured"}}))->body));
    EXPECT_FALSE(read("[]"));
    EXPECT_FALSE(read("{\"type\":null}"));
}

TEST(CodexStreamTest, StartingItemsSayWhatTheAgentDoes)
{
    struct Case
    {
        QJsonObject item;
        std::optional<QString> expected;
    };
    // The shell wrapper is taken off, so "bash -lc 'ls -la'" reads as "ls -la". A missing command
    // or query falls back to general words, and an agent message gives no activity at all.
    const QList<Case> cases{
        {{{"type", "command_execution"}, {"command", "bash -lc 'ls -la'"}}, QString("Running ls -la")},
        {{{"type", "command_execution"}}, QString("Running a command")},
        {{{"type", "file_change"}}, QString("Editing files")},
        {{{"type", "web_search"}, {"query", "qt"}}, QString("Searching the web for “qt”")},
        {{{"type", "web_search"}}, QString("Searching the web")},
        {{{"type", "mcp_tool_call"}, {"tool", "browser_open"}}, QString("Using the browser")},
        {{{"type", "reasoning"}}, QString("Thinking")},
        {{{"type", "agent_message"}}, std::nullopt},
    };
    for (const Case &test : cases) {
        // The type is taken from the same object that the item holds, so its two parts agree.
        const CodexStream::Item item{test.item.value("type").toString(), test.item};
        EXPECT_EQ(CodexStream::itemActivity(item), test.expected) << item.itemType.toStdString();
    }
}

} // namespace
