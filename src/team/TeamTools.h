#pragma once

#include "team/TeamRoomParts.h"
#include "team/TeamRoomState.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The team tool server inside the app that Claude Code members call: ask, start_chat,
// wait_for, and the screen and browser tools the room was given. Part of its room.
class TeamTools final
{
public:
    TeamTools(TeamRoomState &state, TeamRoomParts &parts);

    QJsonArray toolList(const QString &memberID) const;
    // Answers one request of the member's server through its driver, at once or later.
    void handleTool(const QString &memberID, const QString &requestID, const QJsonObject &message);

private:
    TeamRoomState &m_state;
    TeamRoomParts &m_parts;
};
