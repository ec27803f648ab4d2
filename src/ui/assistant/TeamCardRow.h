#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class AgentChat;
class ElidedLabel;
class GuardedPopover;
class QHBoxLayout;
class TeamRoom;

// The chat card's row for a team chat: the people button (the first faces, every name) with
// the people popover, and the room's status line.
class TeamCardRow final : public QWidget
{
    Q_OBJECT

public:
    explicit TeamCardRow(AgentChat &chat, QWidget *parent = nullptr);

    QAbstractButton *peopleButton() const { return m_people; }
    GuardedPopover *peoplePopover() const { return m_popover; }
    QString names() const;
    int faceCount() const;
    QString statusText() const;
    void refresh();

private:
    AgentChat &m_chat;
    QAbstractButton *m_people;
    GuardedPopover *m_popover;
    QWidget *m_faces;
    ElidedLabel *m_names;
    ElidedLabel *m_status;
    TeamRoom *m_watched = nullptr;
};

// "Open Window" on a white capsule: shows the team in its own window.
QAbstractButton *makeOpenTeamWindowButton(std::function<void()> open, QWidget *parent);
