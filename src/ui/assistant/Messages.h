#pragma once

#include <QHash>
#include <QUuid>
#include <QWidget>

class AgentChat;
class ChatList;

// A conversation's transcript: its messages (empty ones take no row), then, while a reply
// runs, the approval card or a line saying what the agent does, following the newest content.
// The Agents tab's list names "Claude" on its approval card and shows the spinner line; the
// Assistant's list fades out under the orb, names "The Assistant" and shows a small bubble.
class Messages final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { agents, assistant };

    Messages(AgentChat &chat, Kind kind, QWidget *parent = nullptr);

    void setBottomInset(int inset);
    void setTopInset(int inset);
    ChatList &list() const { return *m_list; }

    // Rebuilds the rows from the chat (the views call it on every change they watch).
    void refresh();

private:
    AgentChat &m_chat;
    Kind m_kind;
    ChatList *m_list;
    QHash<QUuid, QString> m_keys;
};
