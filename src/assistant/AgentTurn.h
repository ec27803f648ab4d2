#pragma once

#include "agents/ChatProvider.h"
#include "agents/ChatRecords.h"
#include "agents/ClaudeStream.h"
#include "assistant/ChatState.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

class AgentProcess;
class AgentReadiness;

// The turn of a single-agent chat: the agent process, its event streams, approvals, the end of
// the turn and its errors. What it shows goes into the chat's state (its conversation, status
// and approval); the agents' readiness chooses another model and reads Codex's usage.
class AgentTurn final
{
public:
    using Provider = ChatProvider;
    using Conversation = ChatConversation;
    using Message = ChatMessage;
    using Approval = ChatApproval;

    // Told when a turn has ended and when an approval waits for the person.
    struct Listeners
    {
        std::function<void(Provider)> replied;
        std::function<void(Provider)> approvalRaised;
    };

    AgentTurn(ChatState &state, AgentReadiness &agents, ChatOwner owner, Listeners listeners);

    // A new turn whose reply is the message `replyID`; the session before it is restored when
    // the agent asks to sign in or the model is changed.
    void begin(const QUuid &replyID, const std::optional<QString> &sessionBefore, const QString &prompt);
    void launchTurn(const QString &executable, Provider provider, const QString &prompt);
    // Ends the running process; a stop by the person leaves no "didn't answer" error.
    void stop(bool byPerson);

    // One batch of complete output lines of the running turn, as the reader hands them over.
    void handleLines(const QList<QByteArray> &lines, Provider provider);
    void handleClaudeEvent(const QString &type, const QJsonObject &event, Provider provider);
    void handleCodexEvent(const QString &type, const QJsonObject &event, Provider provider);
    void finishTurn(Provider provider);
    void postError(const QString &text, Provider provider);
    std::optional<QString> replyText(Provider provider) const;
    void answerApproval(bool allow);

private:
    void handleErrorText(const QString &text);
    void writeInput(const QJsonObject &message);
    void closeInput();
    void setReplyText(Provider provider, const std::optional<QString> &text);
    void appendReply(const QString &text, Provider provider);
    const Message *replyMessage(Provider provider) const;
    void handleClaudePartial(const ClaudeStream::Partial &partial, Provider provider);
    void handleClaudeResult(const ClaudeStream::Result &result, Provider provider);
    void handleToolRequest(const QString &requestID, const QJsonObject &request, Provider provider);
    void raiseApproval(const Approval &approval, Provider provider);
    void clearApprovals();

    ChatState &m_state;
    AgentReadiness &m_agents;
    ChatOwner m_owner;
    Listeners m_listeners;
    AgentProcess *m_process = nullptr;
    std::optional<QUuid> m_replyID;
    bool m_streamed = false;
    bool m_toolSinceText = false;
    QStringList m_errorLines;
    std::optional<QString> m_sessionBefore;
    std::optional<std::pair<QString, QString>> m_nextModel;
    QSet<QString> m_triedModels;
    std::optional<QString> m_lastPrompt;
    bool m_stoppedByPerson = false;
};
