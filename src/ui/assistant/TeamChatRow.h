#pragma once

#include "agents/ChatRecords.h"
#include "ui/controls/HoverRow.h"

class AgentChat;
class ElidedLabel;
class QLabel;
class SymbolButton;

// The hover help of a team chat row: its subject (or its members' names), then its folder.
QString teamChatRowHelp(const ChatConversation &conversation);

// One team chat of the notch chat in a session card: pressing it makes it the current team
// chat and switches the chat to the team.
class TeamChatRow final : public HoverRow
{
    Q_OBJECT

public:
    TeamChatRow(AgentChat &chat, const ChatConversation &conversation, QWidget *parent = nullptr);

    void setConversation(const ChatConversation &conversation);
    const ChatConversation &conversation() const { return m_conversation; }
    bool isBusy() const;
    bool isCurrent() const;
    QString timeText() const;
    void refresh();

private:
    void pressed();

    AgentChat &m_chat;
    ChatConversation m_conversation;
    SymbolButton *m_symbol;
    ElidedLabel *m_title;
    ElidedLabel *m_preview;
    SymbolButton *m_pin;
    QLabel *m_time;
};
