#pragma once

#include "agents/ChatProvider.h"
#include "agents/ChatRecords.h"
#include "assistant/AgentSession.h"
#include "assistant/ChatState.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class ChatRooms;

// Carries a session of the person's own agents on in a chat (a single agent or a new team chat),
// with its transcript shown and, when long, compacted into a fork first. The chat's state takes
// the conversation; the rooms give a new team chat its people.
class ChatCarryOn final
{
public:
    using Provider = ChatProvider;
    using Conversation = ChatConversation;
    using Message = ChatMessage;

    // `showProvider` switches the chat to the provider that carries the session on.
    ChatCarryOn(ChatState &state, ChatRooms &rooms, ChatOwner owner, std::function<void(Provider)> showProvider);

    // Carries `session` on in its own agent's chat or, `asTeam`, in a new team chat.
    void start(const AgentSession &session, bool asTeam);
    void tidyTeamSession(const QString &sessionID, const QString &folder,
                         std::function<void(const std::optional<QString> &)> completion);

private:
    void finishCompaction(const std::optional<QString> &sessionID, bool team, Provider target,
                          const QString &resumeID, const std::optional<QUuid> &teamChatID,
                          std::optional<qsizetype> continuing);

    ChatState &m_state;
    ChatRooms &m_rooms;
    ChatOwner m_owner;
    std::function<void(Provider)> m_showProvider;
};
