#pragma once

#include <QHash>
#include <QUuid>
#include <QWidget>

class AgentChat;
class ChatRow;
class GuardedPopover;
class QAbstractButton;
class QVBoxLayout;

// The Team window's sidebar: "Chats" with the new-chat button, then one row per team chat,
// pinned first, then the most recently updated.
class TeamChatListView final : public QWidget
{
    Q_OBJECT

public:
    explicit TeamChatListView(AgentChat &chat, QWidget *parent = nullptr);

    QList<ChatRow *> rows() const;
    QAbstractButton *newChatButton() const { return m_newChat; }
    GuardedPopover *newChatPopover() const { return m_composing; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fill();
    void refreshRows();
    void watchRooms();

    AgentChat &m_chat;
    QAbstractButton *m_newChat;
    GuardedPopover *m_composing;
    QVBoxLayout *m_rows;
    QHash<QUuid, ChatRow *> m_byID;
    QList<ChatRow *> m_order;
    QSet<QUuid> m_watched;
};
