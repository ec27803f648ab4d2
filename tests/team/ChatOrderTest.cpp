#include "team/ChatOrder.h"

#include <gtest/gtest.h>

namespace {

QList<TeamMember> named(const QStringList &names)
{
    QList<TeamMember> members;
    for (const QString &name : names) {
        TeamMember m;
        m.name = name;
        members.append(m);
    }
    return members;
}

TEST(ChatOrderTest, TitlesJoinTheNamesByCount)
{
    EXPECT_EQ(teamChatTitle({}), "Team");
    EXPECT_EQ(teamChatTitle(named({"Ada"})), "Ada");
    EXPECT_EQ(teamChatTitle(named({"Ada", "Bo"})), "Ada & Bo");
    EXPECT_EQ(teamChatTitle(named({"Ada", "Bo", "Cy"})), "Ada, Bo & Cy");
    EXPECT_EQ(teamChatTitle(named({"Ada", "Bo", "Cy", "Di", "Ed"})), "Ada, Bo +3");
}

TEST(ChatOrderTest, PinnedFirstThenNewestWithoutADateLast)
{
    auto chat = [](const char *subject, std::optional<bool> pinned, std::optional<int> minutes) {
        ChatConversation c;
        c.subject = subject;
        c.pinned = pinned;
        if (minutes)
            c.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(10, *minutes), Qt::UTC);
        return c;
    };
    QList<ChatConversation> list = {chat("old", false, 1), chat("undated", std::nullopt, std::nullopt), chat("new", std::nullopt, 30),
                                    chat("pinned old", true, 2), chat("undated 2", false, std::nullopt)};
    sortConversations(list);
    QStringList order;
    for (const ChatConversation &c : list)
        order.append(*c.subject);
    EXPECT_EQ(order, (QStringList{"pinned old", "new", "old", "undated", "undated 2"}));
}

} // namespace
