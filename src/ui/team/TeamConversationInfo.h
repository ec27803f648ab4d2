#pragma once

#include <QWidget>

class AgentChat;
class NotchSwitch;
class PillButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The current team chat's settings: its project folder, the cross-check switch, and the
// members with their kind, command line and session. Holds nothing of its own.
class TeamConversationInfo final : public QWidget
{
    Q_OBJECT

public:
    explicit TeamConversationInfo(AgentChat &chat, QWidget *parent = nullptr);

    void refresh();
    void setCrossCheck(bool on);
    PillButton *folderButton() const { return m_folderButton; }
    QLabel *folderPath() const { return m_path; }
    NotchSwitch *crossCheckSwitch() const { return m_switch; }
    // The members' blocks: name, kind, command line, session.
    QWidget *members() const { return m_members; }

private:
    AgentChat &m_chat;
    QLabel *m_path;
    PillButton *m_folderButton;
    NotchSwitch *m_switch;
    QWidget *m_members;
    QVBoxLayout *m_memberList;
    QWidget *m_content;
    QScrollArea *m_scroll;
};
