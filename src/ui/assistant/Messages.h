#pragma once

#include "agents/ChatProvider.h"
#include "agents/ChatRecords.h"
#include "ui/controls/ChatRules.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

#include <memory>

class AgentChat;
class ChatList;
struct ChatListRow;

// A conversation's transcript: its messages (empty ones take no row), then, while a reply
// runs, the approval card or a line saying what the agent does, following the newest content.
// The Agents tab's list names "Claude" on its approval card and shows the spinner line; the
// Assistant's list fades out under the orb, names "The Assistant" and shows a small bubble.
// A streamed reply that grows updates its own row alone.
class Messages final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { agents, assistant };

    Messages(AgentChat &chat, Kind kind, QWidget *parent = nullptr);

    void setBottomInset(int inset);
    void setTopInset(int inset);
    ChatList &list() const { return *m_list; }

    // Rebuilds the rows from the chat (the views call it on every change they watch but the
    // growth of a reply).
    void refresh();

private:
    void replyGrew(ChatProvider provider, const QUuid &messageID);
    ChatProvider shownProvider() const;
    bool offersSignIn(ChatProvider provider, const ChatMessage &message, const ChatMessage *last) const;
    ChatRules::TrailingRow trailingRow(ChatProvider provider, const ChatMessage *last) const;
    ChatListRow messageRow(const std::shared_ptr<const QList<ChatMessage>> &messages, qsizetype i, bool signIn);

    AgentChat &m_chat;
    Kind m_kind;
    ChatList *m_list;
    QHash<QUuid, QString> m_keys;
    ChatRules::TrailingRow m_trailing = ChatRules::TrailingRow::none;
};
