#pragma once

#include "agents/AgentModels.h"
#include "agents/ChatProvider.h"
#include "agents/ChatRecords.h"
#include "assistant/ChatState.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// What a chat learns from and asks of the installed agents: whether each is there and signed in
// (checked at most once a minute, watched for a while after a sign-in is opened or a check finds
// an agent signed out, so a sign-in made anywhere shows within seconds), their usage and the
// chosen models. What it learns goes into the chat's state: readiness, usage and models.
class AgentReadiness final
{
public:
    using Provider = ChatProvider;
    using Conversation = ChatConversation;
    using Message = ChatMessage;

    // `openTerminal` runs the sign-in script in a terminal window; false when none could start.
    AgentReadiness(ChatState &state, ChatOwner owner, std::function<bool(const QString &script)> openTerminal);

    void checkReadiness();
    // Opens a terminal that signs in the agent of `provider`'s chat and watches for the result.
    void openSignIn(Provider provider);
    // Looks again every few seconds, for three minutes, until the agent of `provider` is ready.
    void watchSignIn(Provider provider);
    bool isWatchingSignIn() const { return m_signInWatch.isPending(); }
    // The note a chat shows when no terminal could be opened for a sign-in starts with this.
    static QString noTerminalNote();
    void refreshCodexUsage(const std::optional<QString> &sessionID);
    void storeCodexUsage(const std::optional<AgentModels::Usage> &usage);
    void chooseModel(const QString &model, Provider provider);
    void refreshClaudeLatest();

private:
    void watchTick();
    void signedIn(Provider provider);

    ChatState &m_state;
    ChatOwner m_owner;
    std::function<bool(const QString &)> m_openTerminal;
    QMap<Provider, QDateTime> m_checkedAt;
    ScheduledWork m_signInWatch;
    QSet<Provider> m_watched;
    QDateTime m_signInWatchEnds;
};
