#pragma once

#include "team/TeamRoomParts.h"
#include "team/TeamRoomState.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

// Cross-checks: a member of the other kind reviews the files a member changed, once a request,
// and a verdict with issues goes back to the author to fix. Part of its room.
class TeamReviews final
{
public:
    TeamReviews(TeamRoomState &state, TeamRoomParts &parts);

    // A verdict passes when it starts with LGTM, or says LGTM and no ISSUES.
    static bool verdictPasses(const QString &verdict);

    // Queues a review of the member's changed files (pictures, sounds and texts aside).
    void crossCheck(const QString &id, const QStringList &files, const QList<QUuid> &tasks, const QString &said);
    // The reviewer's result: the card shows the verdict, and issues go back to the author.
    void verdict(const QUuid &reviewID, const QString &reviewerID, const QString &result);

    void beginRequest() { m_checkedThisRound.clear(); }

private:
    TeamRoomState &m_state;
    TeamRoomParts &m_parts;
    QSet<QString> m_fixing;
    QSet<QString> m_checkedThisRound;
};
