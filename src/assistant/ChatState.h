#pragma once

#include "agents/AgentModels.h"
#include "agents/ChatProvider.h"
#include "agents/ChatRecords.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

enum class Readiness { checking, ready, signIn, notInstalled };

// What a chat's parts need of the chat itself besides its state: the object that parents their
// processes and guards work that comes back later, which chat it is, and the writing of its file.
struct ChatOwner final
{
    QObject *object = nullptr;
    bool isHelper = false;
    // Holds the chat file and the "Chat" folder.
    QString dataFolder;
    std::function<void()> save;
};

// What the parts of one agent chat share: its conversations and team chats, the running turn's
// reply state (replying, status, approvals), the agents' readiness, usage and models. The chat
// owns one; its turn, readiness and carry-on take it by reference. Every change goes through a
// setter that ignores an equal value and emits the signal of what changed; a reply that grows
// says which message grew, so views update that message alone. Main thread only.
class ChatState final : public QObject
{
    Q_OBJECT

public:
    using Provider = ChatProvider;
    using Conversation = ChatConversation;
    using Message = ChatMessage;
    using Approval = ChatApproval;

    ChatState();

    // --- Conversations ----------------------------------------------------------------------
    // A copy: the team provider's is the current team chat.
    Conversation conversation(Provider provider) const;
    // The stored thread of a single-agent provider; none for team and assistant.
    const Conversation *stored(Provider provider) const;
    void setConversation(const Conversation &conversation, Provider provider);
    // The message `id` of a single-agent provider's thread, searched from its end.
    const Message *message(Provider provider, const QUuid &id) const;
    // Appends to that message's text in place (a long reply is not copied for every piece).
    void appendToMessage(Provider provider, const QUuid &id, const QString &text);

    Conversation teamChat() const;
    void setTeamChat(Conversation conversation);
    const QList<Conversation> &teamChats() const { return m_teamChats; }
    std::optional<QUuid> teamChatID() const { return m_teamChatID; }
    void setTeamChats(const QList<Conversation> &chats, const std::optional<QUuid> &current);
    void insertTeamChat(const Conversation &conversation);
    // Changes the team chat `id` in place; `edit` says whether it changed anything. A change is
    // told unless `tell` is false (a reply's streamed piece, which its room tells itself).
    void editTeamChat(const QUuid &id, const std::function<bool(Conversation &)> &edit, bool tell);
    // The current team chat's room, or a spare one while there is no team chat.
    QUuid currentRoomID() const;

    // --- The running turn ---------------------------------------------------------------------
    std::optional<Provider> replying() const { return m_replying; }
    void setReplying(std::optional<Provider> replying);
    std::optional<QString> status() const { return m_status; }
    void setStatus(const std::optional<QString> &status);
    const std::optional<Approval> &approval() const { return m_approval; }
    void setApproval(const std::optional<Approval> &approval);
    // Requests that arrived while one waits, shown in turn.
    const QList<Approval> &queuedApprovals() const { return m_queuedApprovals; }
    void queueApproval(const Approval &approval) { m_queuedApprovals.append(approval); }
    std::optional<Approval> takeQueuedApproval();
    void clearQueuedApprovals() { m_queuedApprovals.clear(); }
    bool compacting() const { return m_compacting; }
    void setCompacting(bool compacting);

    // --- The agents ---------------------------------------------------------------------------
    const QMap<Provider, Readiness> &readiness() const { return m_readiness; }
    void setReadiness(Provider provider, Readiness readiness);
    const QSet<Provider> &needsSignIn() const { return m_needsSignIn; }
    void addNeedsSignIn(Provider provider);
    void removeNeedsSignIn(Provider provider);
    const QMap<Provider, AgentModels::Usage> &usage() const { return m_usage; }
    void setUsage(Provider provider, const AgentModels::Usage &usage);
    const QMap<Provider, QString> &chosenModel() const { return m_chosenModel; }
    void setChosenModel(Provider provider, const QString &model);
    const QHash<QString, QString> &claudeLatest() const { return m_claudeLatest; }
    void setClaudeLatest(const QHash<QString, QString> &latest);

Q_SIGNALS:
    // A message or conversation was added, removed or replaced.
    void conversationsChanged();
    // The text of message `messageID` of `provider`'s conversation grew; nothing else changed.
    void replyGrew(ChatProvider provider, const QUuid &messageID);
    void teamChatsChanged();
    void replyingChanged();
    void statusChanged();
    void approvalChanged();
    void compactingChanged();
    void readinessChanged();
    void needsSignInChanged();
    void usageChanged();
    void chosenModelChanged();
    void claudeLatestChanged();

private:
    Conversation *storedToChange(Provider provider);

    Conversation m_claude;
    Conversation m_ombrel;
    Conversation m_chatGPT;
    QList<Conversation> m_teamChats;
    std::optional<QUuid> m_teamChatID;
    QUuid m_spareRoomID;
    std::optional<Provider> m_replying;
    std::optional<QString> m_status;
    std::optional<Approval> m_approval;
    QList<Approval> m_queuedApprovals;
    bool m_compacting = false;
    QMap<Provider, Readiness> m_readiness;
    QSet<Provider> m_needsSignIn;
    QMap<Provider, AgentModels::Usage> m_usage;
    QMap<Provider, QString> m_chosenModel;
    QHash<QString, QString> m_claudeLatest;
};
