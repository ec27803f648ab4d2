#include "team/TranscriptRuns.h"

#include <gtest/gtest.h>

namespace {

ChatMessage reply(const QString &memberID, const QString &text = "hi")
{
    ChatMessage m = ChatMessage::make(ChatRole::assistant, text);
    m.memberID = memberID;
    return m;
}

ChatMessage person(std::optional<bool> queued)
{
    ChatMessage m = ChatMessage::make(ChatRole::user, "x");
    m.queued = queued;
    return m;
}

const AuthorOf byMemberID = [](const ChatMessage &m) { return m.memberID; };

QString runs(const QList<ChatMessage> &messages)
{
    QString out;
    for (const TranscriptRow &row : transcriptRows(messages, byMemberID))
        out += QString::number(row.index) + (row.startsRun ? "s" : "") + (row.endsRun ? "e" : "") + " ";
    return out.trimmed();
}

TEST(TranscriptRunsTest, Runs)
{
    const ChatMessage a = reply("a"), b = reply("b"), empty = reply("a", "");
    ChatMessage withFiles = reply("a", "");
    withFiles.files = QStringList{"x.swift"};
    ChatMessage emptyFiles = reply("a", "");
    emptyFiles.files = QStringList{};
    const ChatMessage error = ChatMessage::make(ChatRole::error, "e");

    EXPECT_EQ(runs({a, a, a}), "0s 1 2e");
    EXPECT_EQ(runs({a, b, a}), "0se 1se 2se");
    EXPECT_EQ(runs({a, empty, emptyFiles, a}), "0s 3e") << "hidden messages split nothing";
    EXPECT_EQ(runs({a, withFiles}), "0s 1e");
    EXPECT_EQ(runs({person(true), person(std::nullopt)}), "0se 1se");
    EXPECT_EQ(runs({person(true), person(true)}), "0s 1e");
    EXPECT_EQ(runs({person(false), person(std::nullopt)}), "0se 1se");
    EXPECT_EQ(runs({error, error}), "0se 1se");
    EXPECT_EQ(runs({}), "");
}

} // namespace
