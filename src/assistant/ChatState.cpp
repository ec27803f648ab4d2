/*
 * Keeps one agent chat's shared state and tells its views what changed. Single-agent threads are
 * reached through storedToChange, while team conversations go through setTeamChat into
 * setTeamChats, which holds the list and the current id together. Setters write the new value
 * before they emit, so a directly connected slot already reads it. The approval queue is the
 * exception: putting in and taking out emit nothing.
 */
#include "assistant/ChatState.h"

#include "platform/Clock.h"

#include <algorithm>

// Made once, so currentRoomID gives the same id for as long as there is no team chat.
ChatState::ChatState()
    : m_spareRoomID(QUuid::createUuid())
{
}

// --- Conversations ----------------------------------------------------------------------------

ChatConversation ChatState::conversation(Provider provider) const
{
    if (provider == Provider::team)
        return teamChat();
    const Conversation *c = stored(provider);
    return c ? *c : Conversation();
}

const ChatConversation *ChatState::stored(Provider provider) const
{
    // Shares the one provider switch; the cast is harmless because the result goes out as const
    // again.
    return const_cast<ChatState *>(this)->storedToChange(provider);
}

ChatConversation *ChatState::storedToChange(Provider provider)
{
    switch (provider) {
    case Provider::claude: return &m_claude;
    case Provider::chatGPT: return &m_chatGPT;
    case Provider::ombrel: return &m_ombrel;
    case Provider::assistant:
    case Provider::team: return nullptr;
    }
    return nullptr;
}

// For the assistant provider, which has no stored thread, the conversation is dropped without a
// signal.
void ChatState::setConversation(const Conversation &conversation, Provider provider)
{
    if (provider == Provider::team) {
        setTeamChat(conversation);
        return;
    }
    Conversation *target = storedToChange(provider);
    if (!target || *target == conversation)
        return;
    *target = conversation;
    Q_EMIT conversationsChanged();
}

// The pointer leads into the stored list, so use it at once: a later change to the conversation
// can leave it dangling.
const ChatMessage *ChatState::message(Provider provider, const QUuid &id) const
{
    const Conversation *c = stored(provider);
    if (!c)
        return nullptr;
    // The reply is nearly always the last message.
    for (qsizetype i = c->messages.size() - 1; i >= 0; --i) {
        if (c->messages.at(i).id == id)
            return &c->messages.at(i);
    }
    return nullptr;
}

void ChatState::appendToMessage(Provider provider, const QUuid &id, const QString &text)
{
    Conversation *c = storedToChange(provider);
    if (!c || text.isEmpty())
        return;
    for (qsizetype i = c->messages.size() - 1; i >= 0; --i) {
        // Compared through at(), because operator[] on a non-const list detaches it from its
        // copies; that is left to the one write below.
        if (c->messages.at(i).id != id)
            continue;
        c->messages[i].text += text;
        Q_EMIT replyGrew(provider, id);
        return;
    }
}

// An id that matches no chat falls back to the first in the list, which is the newest added, as
// new chats are prepended.
ChatConversation ChatState::teamChat() const
{
    for (const Conversation &chat : m_teamChats) {
        if (chat.id == m_teamChatID)
            return chat;
    }
    return m_teamChats.isEmpty() ? Conversation() : m_teamChats.first();
}

void ChatState::setTeamChat(Conversation conversation)
{
    // A conversation without an id takes the current chat's id and so replaces that chat; a new id
    // is made only when there is no current one.
    if (!conversation.id)
        conversation.id = m_teamChatID ? *m_teamChatID : QUuid::createUuid();
    // Edited as a copy, because setTeamChats compares with the stored list; a change made in place
    // would look equal and emit nothing.
    QList<Conversation> chats = m_teamChats;
    const auto it = std::find_if(chats.begin(), chats.end(), [&](const Conversation &c) { return c.id == conversation.id; });
    // Only new chats and changed messages move the time; a new title or folder alone leaves it as
    // passed in.
    if (it == chats.end() || it->messages != conversation.messages)
        conversation.updatedAt = Clock::instance().now();
    if (it != chats.end())
        *it = conversation;
    else
        chats.prepend(conversation);
    setTeamChats(chats, conversation.id);
}

// List and current id change under one signal, so no listener sees the new list with the old id.
void ChatState::setTeamChats(const QList<Conversation> &chats, const std::optional<QUuid> &current)
{
    if (m_teamChats == chats && m_teamChatID == current)
        return;
    m_teamChats = chats;
    m_teamChatID = current;
    Q_EMIT teamChatsChanged();
}

// Leaves the current id alone, so the chat on show stays while that id matches one.
void ChatState::insertTeamChat(const Conversation &conversation)
{
    m_teamChats.prepend(conversation);
    Q_EMIT teamChatsChanged();
}

// `edit` holds a reference into the list, so it must not add, remove or replace team chats itself.
// An unknown id calls nothing.
void ChatState::editTeamChat(const QUuid &id, const std::function<bool(Conversation &)> &edit, bool tell)
{
    for (Conversation &stored : m_teamChats) {
        if (stored.id != id)
            continue;
        if (edit(stored) && tell)
            Q_EMIT teamChatsChanged();
        return;
    }
}

QUuid ChatState::currentRoomID() const
{
    const Conversation current = teamChat();
    if (current.id)
        return *current.id;
    if (m_teamChatID)
        return *m_teamChatID;
    return m_spareRoomID;
}

// --- The running turn -------------------------------------------------------------------------

void ChatState::setReplying(std::optional<Provider> replying)
{
    if (m_replying == replying)
        return;
    m_replying = replying;
    Q_EMIT replyingChanged();
}

void ChatState::setStatus(const std::optional<QString> &status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void ChatState::setApproval(const std::optional<Approval> &approval)
{
    if (m_approval == approval)
        return;
    m_approval = approval;
    Q_EMIT approvalChanged();
}

// Oldest first. The caller has to pass it to setApproval for it to be shown.
std::optional<ChatApproval> ChatState::takeQueuedApproval()
{
    if (m_queuedApprovals.isEmpty())
        return std::nullopt;
    return m_queuedApprovals.takeFirst();
}

void ChatState::setCompacting(bool compacting)
{
    if (m_compacting == compacting)
        return;
    m_compacting = compacting;
    Q_EMIT compactingChanged();
}

// --- The agents -------------------------------------------------------------------------------

void ChatState::setReadiness(Provider provider, Readiness readiness)
{
    // contains() is needed because value() gives `checking` for a missing provider, so a first
    // `checking` would pass as no change and never be stored.
    if (m_readiness.contains(provider) && m_readiness.value(provider) == readiness)
        return;
    m_readiness.insert(provider, readiness);
    Q_EMIT readinessChanged();
}

void ChatState::addNeedsSignIn(Provider provider)
{
    if (m_needsSignIn.contains(provider))
        return;
    m_needsSignIn.insert(provider);
    Q_EMIT needsSignInChanged();
}

void ChatState::removeNeedsSignIn(Provider provider)
{
    if (m_needsSignIn.remove(provider))
        Q_EMIT needsSignInChanged();
}

void ChatState::setUsage(Provider provider, const AgentModels::Usage &usage)
{
    if (m_usage.contains(provider) && m_usage.value(provider) == usage)
        return;
    m_usage.insert(provider, usage);
    Q_EMIT usageChanged();
}

void ChatState::setChosenModel(Provider provider, const QString &model)
{
    // As with readiness, a first empty model name would otherwise equal the missing entry's
    // default.
    if (m_chosenModel.contains(provider) && m_chosenModel.value(provider) == model)
        return;
    m_chosenModel.insert(provider, model);
    Q_EMIT chosenModelChanged();
}

void ChatState::setClaudeLatest(const QHash<QString, QString> &latest)
{
    if (latest == m_claudeLatest)
        return;
    m_claudeLatest = latest;
    Q_EMIT claudeLatestChanged();
}
