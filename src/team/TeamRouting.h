#pragma once

#include "team/TeamRoomParts.h"
#include "team/TeamRoomState.h"
#include "agents/TeamMember.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// Who takes what the person writes: the members named in it, the lead for everyone, and a
// stand-in for a member out of usage. Part of its room.
class TeamRouting final
{
public:
    using Target = TeamTarget;

    TeamRouting(TeamRoomState &state, TeamRoomParts &parts);

    // The one member named with "@" in the text, everyone when several are; none when nobody is.
    std::optional<Target> mentions(const QString &text) const;
    bool canDeliver(const QString &text, const std::optional<Target> &target = std::nullopt) const;
    // Starts the turns the text brings: the addressed member's (or its stand-in's), or the
    // lead's and those of everyone already working.
    void deliver(const QString &text, const Target &target);

    // The first runnable Claude Code member with usage left, else any runnable one with usage
    // left, else any runnable one.
    std::optional<TeamMember> lead() const;
    // Who stands in for the member: one of another kind that is free comes first.
    std::optional<TeamMember> backupMember(const TeamMember &member) const;

    bool isOutOfUsage(const QString &id) const;
    // When the member's usage is expected back.
    QDateTime backAt(const QString &id) const;
    void markOutOfUsage(const QString &id);

private:
    TeamRoomState &m_state;
    TeamRoomParts &m_parts;
    QHash<QString, QDateTime> m_exhausted;
};
