#pragma once

#include "team/TeamRoomParts.h"
#include "team/TeamRoomState.h"
#include "agents/AgentModels.h"
#include "agents/TeamMember.h"
#include "team/Teammate.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class ClaudeMember;
class CustomMember;

// The members' turns: each started on its member's driver (made and wired on its first turn),
// the driver's reports written into the chat, and the turn's end passed on as a result, a
// retry or a takeover. Part of its room.
class TeamTurns final
{
public:
    TeamTurns(TeamRoomState &state, TeamRoomParts &parts);

    // Starts a turn with the text, or gives it to the turn that runs: at once when
    // `interrupt`, else after it. Waits while the member tidies its memory.
    void start(const TeamMember &member, const QString &text, bool interrupt, const std::optional<QUuid> &handoffID);

    // What the member said in its current turn so far.
    QString turnText(const QString &id) const { return m_turnText.value(id); }
    // The project files the member changed in its current turn.
    QSet<QString> editing(const QString &id) const { return m_editing.value(id); }
    // Messages kept for Codex and custom members until their turn ends.
    void dropQueues();
    void forget();

private:
    ClaudeMember &claudeMember(const TeamMember &member);
    Teammate &codexMember(const TeamMember &member);
    CustomMember &customMember(const TeamMember &member);

    void turnBegan(const QString &id);
    void appendText(const QString &id, const QString &text, bool newBlock);
    bool autoAllows(const QString &tool) const;
    void memberNeedsApproval(const QString &id);
    void noteSession(const QString &id, const QString &session);
    void postCodexMessage(const QString &id, const QString &text);
    void noteContext(const QString &id, double fraction);
    void noteUsage(const AgentModels::Usage &usage);
    void noteEdit(const QString &id, const QString &path);
    void tellNow(const TeamMember &member, const QString &text);

    void recordWorkTime(const QString &id);
    void dropEmptyReply(const QString &id);
    void claudeTurnEnded(const QString &id, const QString &text, bool isError);
    void claudeExited(const QString &id, bool wasWorking, const std::optional<QString> &line);
    void codexDone(const QString &id, const Teammate::Outcome &outcome);
    void customDone(const QString &id, const QString &text, bool failed);

    TeamRoomState &m_state;
    TeamRoomParts &m_parts;
    QHash<QString, QUuid> m_replyIDs;
    QHash<QString, QString> m_turnText;
    QHash<QString, QStringList> m_codexQueue;
    QHash<QString, QStringList> m_customQueue;
    QHash<QString, QDateTime> m_turnStart;
    QHash<QString, QString> m_lastSaid;
    QHash<QString, QString> m_retried;
    QHash<QString, QSet<QString>> m_editing;
};
