#pragma once

#include "team/TeamRoomParts.h"
#include "team/TeamRoomState.h"
#include "platform/Clock.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class ClaudeMember;

// The members' open wait_for calls: each answered with the result it waits for, refused when
// it would make teammates wait on each other, and let go after 10 minutes. Part of its room.
class TeamWaits final
{
public:
    TeamWaits(TeamRoomState &state, TeamRoomParts &parts);
    ~TeamWaits();
    TeamWaits(const TeamWaits &) = delete;
    TeamWaits &operator=(const TeamWaits &) = delete;

    bool isEmpty() const { return m_waits.isEmpty(); }
    bool isWaiting(const QString &asker) const;
    // Who waits on that member's result for that task (or for any result of it).
    QSet<QString> askersOn(const QString &id, const std::optional<QUuid> &handoffID) const;

    void waitFor(const QString &askerID, const QString &teammate, const QString &requestID, const std::optional<QJsonValue> &rpcID);
    // Answers every wait on that member for that task (or for any result of it) with the result.
    void answer(const QString &id, const QString &result, const std::optional<QUuid> &handoffID);
    void dropWaitsOf(const QString &asker);
    void clear();

private:
    struct Wait
    {
        QString asker;
        QString on;
        QString requestID;
        std::optional<QJsonValue> rpcID;
        std::optional<QUuid> taskID;
        Clock::TimerId timer = 0;
    };

    void timedOut(const QPointer<ClaudeMember> &asker, const QString &requestID, const std::optional<QJsonValue> &rpcID,
                  const QString &name);

    TeamRoomState &m_state;
    TeamRoomParts &m_parts;
    QList<Wait> m_waits;
};
