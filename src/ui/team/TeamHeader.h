#pragma once

#include <QAbstractButton>
#include <QWidget>

class AgentChat;
class GuardedPopover;
class TeamActivityPill;
class TeamAvatarView;
class TeamRoom;
class ElidedLabel;

// The room's faces side by side, overlapping: at most three, then "+n".
class FaceGroup final : public QWidget
{
    Q_OBJECT

public:
    FaceGroup(TeamRoom &room, double size, QWidget *parent = nullptr);

    void refresh();
    QList<TeamAvatarView *> faces() const { return m_faces; }
    // "+1" for four members, empty up to three.
    QString badgeText() const;

    QWidget *moreBadge() const { return m_more; }
    QSize sizeHint() const override;

private:
    TeamRoom &m_room;
    double m_size;
    int m_count = 0;
    QList<TeamAvatarView *> m_faces;
    QWidget *m_more = nullptr;
};

// Above the transcript: the faces and the title in a glass pill (a click opens the people
// popover), then the room's activity pill.
class TeamHeader final : public QWidget
{
    Q_OBJECT

public:
    explicit TeamHeader(AgentChat &chat, QWidget *parent = nullptr);

    QAbstractButton *peopleButton() const { return m_button; }
    GuardedPopover *peoplePopover() const { return m_people; }
    FaceGroup *faces() const { return m_faces; }
    QString title() const;
    TeamActivityPill *activity() const { return m_pill; }

protected:
    bool event(QEvent *event) override;

private:
    void rebuild();
    void updateMask();
    void refresh();

    AgentChat &m_chat;
    TeamRoom *m_room = nullptr;
    QAbstractButton *m_button = nullptr;
    GuardedPopover *m_people = nullptr;
    FaceGroup *m_faces = nullptr;
    ElidedLabel *m_title = nullptr;
    QWidget *m_titlePill = nullptr;
    TeamActivityPill *m_pill = nullptr;
    class QVBoxLayout *m_column;
};
