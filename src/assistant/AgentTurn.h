#pragma once

#include "agents/ChatProvider.h"
#include "agents/ChatRecords.h"
#include "agents/ClaudeStream.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <utility>

class AgentChat;
class AgentProcess;

// The turn of a single-agent chat: the agent process, its event streams, approvals, the end of
// the turn and its errors. What it shows goes into its chat's conversation, status and approval.
class AgentTurn final
{
public:
    using Provider = ChatProvider;
    using Conversation = ChatConversation;
    using Message = ChatMessage;
    using Approval = ChatApproval;

    explicit AgentTurn(AgentChat &chat);

    // A new turn whose reply is the message `replyID`; the session before it is restored when
    // the agent asks to sign in or the model is changed.
    void begin(const QUuid &replyID, const std::optional<QString> &sessionBefore, const QString &prompt);
    void launchTurn(const QString &executable, Provider provider, const QString &prompt);
    // Ends the running process; a stop by the person leaves no "didn't answer" error.
    void stop(bool byPerson);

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
    Message *replyMessage(Provider provider);
    // The stored thread of a single-agent provider; none for team and assistant.
    Conversation *storedConversation(Provider provider);
    void handleClaudePartial(const ClaudeStream::Partial &partial, Provider provider);
    void handleClaudeResult(const ClaudeStream::Result &result, Provider provider);
    void handleToolRequest(const QString &requestID, const QJsonObject &request, Provider provider);
    void raiseApproval(const Approval &approval, Provider provider);
    void clearApprovals();

    AgentChat &m_chat;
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
