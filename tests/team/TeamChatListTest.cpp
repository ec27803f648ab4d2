/*
 * Checks how a team chat is shown in a list: a title built from the member names, a one-line
 * preview of what was last said, and the place among other chats. Two helpers build the members
 * and messages, and each test compares the plain strings that come back.
 */
#include "team/TeamChatList.h"

#include <gtest/gtest.h>

namespace {

TeamMember member(const QString &id, const QString &name)
{
    TeamMember m;
    m.id = id;
    m.name = name;
    return m;
}

ChatMessage message(ChatRole role, const QString &text, std::optional<QString> memberID = {},
                    std::optional<ChatProvider> author = {})
{
    ChatMessage m = ChatMessage::make(role, text);
    m.memberID = memberID;
    m.author = author;
    return m;
}

TEST(TeamChatList, Titles)
{
    const QList<TeamMember> all{member("1", "Ann"), member("2", "Bo"), member("3", "Cy"), member("4", "Di"),
                                member("5", "Ed")};
    // The index is the number of members: 0 falls back to "Team", and from 4 on two names stay and
    // the rest is a count, so 5 members give "+3".
    const QStringList expected{"Team", "Ann", "Ann & Bo", "Ann, Bo & Cy", "Ann, Bo +2", "Ann, Bo +3"};
    for (int n = 0; n <= 5; ++n)
        EXPECT_EQ(teamChatTitle(all.mid(0, n)), expected[n]);
}

TEST(TeamChatList, PreviewTakesTheNewestWrittenMessage)
{
    const QList<TeamMember> members{member("m1", "Maya")};
    ChatConversation chat;
    EXPECT_EQ(conversationPreview(members, chat), "No messages yet");
    // The two newest entries, an empty reply and an error, are passed over, and only the first
    // line of Maya's reply is shown.
    chat.messages = {message(ChatRole::user, "Please fix"), message(ChatRole::assistant, "Fixed.\nFiles: a.cpp", "m1"),
                     message(ChatRole::error, "boom"), message(ChatRole::assistant, "")};
    EXPECT_EQ(conversationPreview(members, chat), "Maya: Fixed.");
    // No member has the id "gone", so the name comes from the author; with neither, as in the next
    // case, it is "Claude".
    chat.messages.append(message(ChatRole::assistant, "From Codex", "gone", ChatProvider::chatGPT));
    EXPECT_EQ(conversationPreview(members, chat), "Codex: From Codex");
    chat.messages.append(message(ChatRole::assistant, "From someone", std::nullopt));
    EXPECT_EQ(conversationPreview(members, chat), "Claude: From someone");
    chat.messages.append(message(ChatRole::user, "Thanks"));
    EXPECT_EQ(conversationPreview(members, chat), "You: Thanks");
}

TEST(TeamChatList, SortPinnedThenNewest)
{
    auto chat = [](const char *subject, std::optional<QDateTime> at, bool pinned = false) {
        ChatConversation c;
        c.subject = QString::fromLatin1(subject);
        c.updatedAt = at;
        if (pinned)
            c.pinned = true;
        return c;
    };
    const QDateTime t(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);
    // The two undated chats must end up last and keep their order.
    QList<ChatConversation> chats{chat("undated", std::nullopt), chat("old", t.addDays(-1)), chat("pinned old", t.addDays(-9), true),
                                  chat("new", t), chat("undated 2", std::nullopt)};
    sortConversations(chats);
    QStringList order;
    for (const auto &c : chats)
        order.append(*c.subject);
    EXPECT_EQ(order, (QStringList{"pinned old", "new", "old", "undated", "undated 2"}));
}

} // namespace
