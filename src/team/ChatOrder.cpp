/*
 * Builds a team chat's title from its members' names and sorts the chat list in place.
 */
#include "team/ChatOrder.h"

#include <algorithm>

QString teamChatTitle(const QList<TeamMember> &members)
{
    switch (members.size()) {
    case 0:
        return QStringLiteral("Team");
    case 1:
        return members[0].name;
    case 2:
        return members[0].name + QStringLiteral(" & ") + members[1].name;
    case 3:
        return members[0].name + QStringLiteral(", ") + members[1].name + QStringLiteral(" & ") + members[2].name;
    // Four or more people show two names and a count of the rest: five give "A, B +3".
    default:
        return members[0].name + QStringLiteral(", ") + members[1].name + QStringLiteral(" +")
            + QString::number(members.size() - 2);
    }
}

void sortConversations(QList<ChatConversation> &conversations)
{
    std::stable_sort(conversations.begin(), conversations.end(), [](const ChatConversation &a, const ChatConversation &b) {
        const bool pa = a.pinned.value_or(false), pb = b.pinned.value_or(false);
        if (pa != pb)
            return pa;
        const QDateTime ua = a.updatedAt.value_or(QDateTime()), ub = b.updatedAt.value_or(QDateTime());
        // An invalid date is treated like a missing one: it goes after a valid one, and two of
        // them compare equal, which keeps their order.
        if (!ua.isValid() || !ub.isValid())
            return ua.isValid() && !ub.isValid();
        return ua > ub;
    });
}
