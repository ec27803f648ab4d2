#pragma once

#include "team/TeamRoomParts.h"
#include "team/TeamRoomState.h"
#include "agents/TeamMember.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

// What members are told: the system prompt of a Claude Code member, the whole prompt of a
// custom one, and before each turn what was said in the chat since the member last heard,
// who is changing which files and the person's reactions. Part of its room.
class TeamPrompts final
{
public:
    TeamPrompts(TeamRoomState &state, TeamRoomParts &parts);

    static QString attachmentNote(const QString &text, const QStringList &paths);
    // The context a fresh session starts from, before the message itself.
    static QString contextLead(const QString &context);
    // What the author of a message hears when the person reacts to it.
    static QString reactionNote(const QString &emoji, const QString &text);

    QString claudeSystemPrompt(const TeamMember &member) const;
    QString customPrompt(const TeamMember &member, const QString &text) const;
    // The person's text with its attachments and what it points at on the screen.
    QString deliveryText(const QString &text, const QStringList &files) const;
    // What goes before the member's next message; the member counts as caught up after.
    QString catchUp(const TeamMember &member);
    QString catchUpContext(const TeamMember &member);
    QString editingNotice(const QString &id) const;

    // A note that waits for the member's next turn.
    void addFeedback(const QString &id, const QString &note) { m_feedback[id].append(note); }
    void dropFeedback(const QString &id) { m_feedback.remove(id); }
    void forget();

private:
    TeamRoomState &m_state;
    TeamRoomParts &m_parts;
    QHash<QString, QStringList> m_feedback;
    QHash<QString, QUuid> m_seen;
};
