#pragma once

#include "agents/ChatProvider.h"
#include "agents/ChatRecords.h"
#include "assistant/AgentSession.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class AgentChat;

// Carries a session of the person's own agents on in a chat (a single agent or a new team chat),
// with its transcript shown and, when long, compacted into a fork first.
class ChatCarryOn final
{
public:
    using Provider = ChatProvider;
    using Conversation = ChatConversation;
    using Message = ChatMessage;

    explicit ChatCarryOn(AgentChat &chat);

    void carryOn(const AgentSession &session, bool asTeam);
    void tidyTeamSession(const QString &sessionID, const QString &folder,
                         std::function<void(const std::optional<QString> &)> completion);

private:
    void finishCompaction(const std::optional<QString> &sessionID, bool team, Provider target,
                          const QString &resumeID, const std::optional<QUuid> &teamChatID,
                          std::optional<qsizetype> continuing);

    AgentChat &m_chat;
};
