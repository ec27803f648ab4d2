#pragma once

#include "agents/ChatRecords.h"
#include "ui/controls/HoverRow.h"

class AgentChat;
class ChatFaces;
class ElidedLabel;
class QLabel;
class PreviewLines;
class QMenu;
class SymbolButton;

// One team chat in the window's list: faces, title, time, preview and folder; a click makes
// it current, the context menu pins or deletes it.
class ChatRow final : public HoverRow
{
    Q_OBJECT

public:
    ChatRow(AgentChat &chat, const ChatConversation &conversation, QWidget *parent = nullptr);

    const ChatConversation &conversation() const { return m_conversation; }
    void setConversation(const ChatConversation &conversation);
    // Busy state, selection and working faces read again.
    void refresh();

    QList<TeamMember> members() const;
    bool isSelected() const;
    bool isWorking() const;
    QString title() const;
    QString help() const;
    // The context menu: "Pin Chat"/"Unpin Chat", "Delete Chat" (disabled while working).
    QMenu *makeMenu(QWidget *parent);

    ChatFaces *faces() const { return m_faces; }
    QLabel *timeLabel() const { return m_time; }
    SymbolButton *pinMark() const { return m_pin; }
    PreviewLines *preview() const { return m_preview; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool memberWorking(const TeamMember &member) const;

    AgentChat &m_chat;
    ChatConversation m_conversation;
    ChatFaces *m_faces;
    ElidedLabel *m_title;
    QLabel *m_time;
    SymbolButton *m_pin;
    PreviewLines *m_preview;
    QWidget *m_folderRow;
    ElidedLabel *m_folder;
};
