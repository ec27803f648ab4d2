#pragma once

#include "team/TeamAvatar.h"

#include <QWidget>

class QAbstractButton;
class TeamRoom;

// The faces a member can choose: every style on the pastel ground, then on the night sky.
class TeamAvatarPicker final : public QWidget
{
    Q_OBJECT

public:
    TeamAvatarPicker(const TeamMember &member, TeamRoom &room, QWidget *parent = nullptr);

    // The cell of a style and ground.
    QAbstractButton *cell(TeamAvatarStyle style, TeamAvatarGround ground) const;
    bool isSelected(TeamAvatarStyle style, TeamAvatarGround ground) const;

private:
    void refresh();

    TeamMember m_member;
    TeamRoom &m_room;
    QList<QAbstractButton *> m_cells;
};
