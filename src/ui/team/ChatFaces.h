#pragma once

#include "agents/TeamMember.h"

#include <QWidget>

#include <functional>

class TeamAvatarView;

// A chat's faces: one face for none or one member; for more, the first two overlapping with a
// "+n" badge for the rest.
class ChatFaces final : public QWidget
{
    Q_OBJECT

public:
    ChatFaces(const QList<TeamMember> &members, double size, std::function<bool(const TeamMember &)> working,
              QWidget *parent = nullptr);

    void setMembers(const QList<TeamMember> &members);
    // Reads the working function again.
    void refreshWorking();
    QList<TeamAvatarView *> faces() const { return m_faces; }
    // "+3" for five members, empty below three.
    QString badgeText() const;

    QWidget *badge() const { return m_badge; }

private:
    void build();

    QList<TeamMember> m_members;
    double m_size;
    std::function<bool(const TeamMember &)> m_working;
    QList<TeamAvatarView *> m_faces;
    QWidget *m_badge = nullptr;
};
