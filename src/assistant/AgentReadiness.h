#pragma once

#include "agents/AgentModels.h"
#include "agents/ChatProvider.h"
#include "agents/ChatRecords.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

class AgentChat;

// What a chat learns from and asks of the installed agents: whether each is there and signed in
// (checked at most once a minute, watched for a while after a sign-in is opened), their usage and
// the chosen models. What it learns goes into its chat's readiness, usage and models.
class AgentReadiness final
{
public:
    using Provider = ChatProvider;
    using Conversation = ChatConversation;
    using Message = ChatMessage;

    explicit AgentReadiness(AgentChat &chat);

    void checkReadiness();
    void openSignIn(std::optional<Provider> provider);
    void watchSignIn(Provider provider);
    bool isWatchingSignIn() const { return m_signInWatch.isPending(); }
    void refreshCodexUsage(const std::optional<QString> &sessionID);
    void storeCodexUsage(const std::optional<AgentModels::Usage> &usage);
    void chooseModel(const QString &model, Provider provider);
    void refreshClaudeLatest();

private:
    AgentChat &m_chat;
    QMap<Provider, QDateTime> m_checkedAt;
    ScheduledWork m_signInWatch;
    QDateTime m_signInWatchEnds;
};
