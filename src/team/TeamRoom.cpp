#include "team/TeamRoom.h"

#include "assistant/AgentChat.h"

TeamRoom::TeamRoom(QObject *parent)
    : QObject(parent)
{
}

void TeamRoom::setTarget(const Target &target)
{
    if (m_target == target)
        return;
    m_target = target;
    Q_EMIT targetChanged();
}

ChatConversation TeamRoom::conversation() const
{
    if (!chat)
        return {};
    return chat->teamChatByID(chatID);
}

QList<TeamMember> TeamRoom::members() const
{
    return conversation().membersOrDefault();
}

QList<TeamMember> TeamRoom::freshMembers() const
{
    QList<TeamMember> fresh;
    for (const TeamMember &member : members())
        fresh.append(member.fresh());
    return fresh;
}

bool TeamRoom::canDeliver(const QString &) const
{
    // Delivery needs a member that runs, and members come with the team engine.
    return false;
}

std::optional<ChatApproval> TeamRoom::memberApproval(const QString &) const
{
    return std::nullopt;
}

void TeamRoom::store(const ChatConversation &conversation)
{
    if (!chat)
        return;
    chat->storeTeamChat(conversation, chatID);
    chat->save();
}

void TeamRoom::send(const QString &text, bool queueWhenBusy, const std::optional<QString> &,
                    const std::optional<QString> &voice, const QStringList &attachments)
{
    if (!chat)
        return;
    ChatConversation c = conversation();
    ChatMessage message = ChatMessage::make(ChatRole::user, text);
    if (queueWhenBusy && isBusy())
        message.queued = true;
    if (voice)
        message.audio = voice;
    if (!attachments.isEmpty())
        message.files = attachments;
    c.messages.append(message);
    store(c);
}

void TeamRoom::stop()
{
}

void TeamRoom::reset()
{
    m_target = Everyone{};
}

bool TeamRoom::isHandoffOpen(const QUuid &messageID) const
{
    for (const ChatMessage &message : conversation().messages) {
        if (message.id == messageID)
            return message.handoff && message.handoff->state.isUnfinished() && !message.handoff->report;
    }
    return false;
}

void TeamRoom::closeChatHandoff(bool failed)
{
    ChatConversation c = conversation();
    bool changed = false;
    for (ChatMessage &message : c.messages) {
        if (message.handoff && message.handoff->state.isUnfinished()) {
            message.handoff->state = failed ? HandoffState::failed : HandoffState::done;
            changed = true;
        }
    }
    if (changed)
        store(c);
}

void TeamRoom::deliverChatResult(const QUuid &cardID, const QString &report, bool failed)
{
    ChatConversation c = conversation();
    for (ChatMessage &message : c.messages) {
        if (message.id == cardID && message.handoff) {
            message.handoff->report = report;
            message.handoff->state = failed ? HandoffState::failed : HandoffState::done;
            store(c);
            return;
        }
    }
}
