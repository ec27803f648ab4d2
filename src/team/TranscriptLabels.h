#pragma once

#include "agents/ChatRecords.h"
#include "agents/TeamMember.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Texts of the team transcript that do not depend on a widget.

// "just now" (under a minute, or in the future), "yesterday", else "3 hours ago" and the like.
QString replyTimeLabel(const QDateTime &at, const QDateTime &now);

// The typing line's time: "· 2m 5s", and " · no word for 3m" after more than 90 s of silence.
struct TypingElapsed
{
    QString text;
    bool quiet = false; // shown in amber
};
TypingElapsed typingElapsed(const QDateTime &since, const std::optional<QDateTime> &heard, const QDateTime &now);

// Who a hand-off line names and what its header says.
struct HandoffNames
{
    bool opensChat = false;        // a chat opened for new people
    bool fromOtherChat = false;    // a request from another chat
    std::optional<TeamMember> from;
    std::optional<TeamMember> to;
    QString header;
    QString button;                // "Open", "Back" or empty
};
// `member` finds a member by id in the room (none for an absent id).
HandoffNames handoffNames(const ChatHandoff &handoff, const QList<TeamMember> &members);
