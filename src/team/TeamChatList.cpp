/*
 * Orders chats for a list and makes the two texts shown for each, the title from its members and a
 * preview from its messages. The functions keep no state; sortConversations() rearranges the given
 * list in place.
 */
#include "team/TeamChatList.h"

#include "agents/MessageText.h"

#include <algorithm>
#include <limits>

void sortConversations(QList<ChatConversation> &conversations)
{
    std::stable_sort(conversations.begin(), conversations.end(), [](const ChatConversation &a, const ChatConversation &b) {
        const bool pinnedA = a.pinned.value_or(false);
        const bool pinnedB = b.pinned.value_or(false);
        if (pinnedA != pinnedB)
            return pinnedA;
        // A missing date becomes the smallest qint64, so such a chat falls behind the dated ones
        // with the same pinning. Equal times return false both ways round, and the stable sort
        // then keeps their present order.
        const qint64 at = a.updatedAt ? a.updatedAt->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        const qint64 bt = b.updatedAt ? b.updatedAt->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        return at > bt;
    });
}

QString teamChatTitle(const QList<TeamMember> &members)
{
    switch (members.size()) {
    case 0: return QStringLiteral("Team");
    case 1: return members.at(0).name;
    case 2: return members.at(0).name + QStringLiteral(" & ") + members.at(1).name;
    case 3: return members.at(0).name + QStringLiteral(", ") + members.at(1).name + QStringLiteral(" & ") + members.at(2).name;
    default:
        // Five members give the first two names and " +3".
        return members.at(0).name + QStringLiteral(", ") + members.at(1).name + QStringLiteral(" +")
               + QString::number(members.size() - 2);
    }
}

QString conversationPreview(const QList<TeamMember> &members, const ChatConversation &conversation)
{
    for (auto it = conversation.messages.crbegin(); it != conversation.messages.crend(); ++it) {
        const ChatMessage &message = *it;
        if ((message.role != ChatRole::user && message.role != ChatRole::assistant) || message.text.isEmpty())
            continue;
        if (message.role == ChatRole::user)
            return QStringLiteral("You: ") + message.text;
        QString name;
        const auto member = std::find_if(members.cbegin(), members.cend(),
                                         [&](const TeamMember &m) { return message.memberID && m.id == *message.memberID; });
        // A message without a member ID, or from someone who isn't in `members`, is named after
        // the provider that wrote it.
        if (member != members.cend())
            name = member->name;
        else
            name = message.author == ChatProvider::chatGPT ? QStringLiteral("Codex") : QStringLiteral("Claude");
        return name + QStringLiteral(": ") + strippingFilesLines(message.text);
    }
    return QStringLiteral("No messages yet");
}
