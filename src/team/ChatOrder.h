#pragma once

#include "assistant/ChatRecords.h"
#include "team/TeamMember.h"

#include <QList>
#include <QString>

// The title a team chat takes from its people, and the order team chats are listed in.

// "Team", a name, "A & B", "A, B & C", then "A, B +N".
QString teamChatTitle(const QList<TeamMember> &members);
// Pinned first, then the newest `updatedAt` (none counts as the distant past); stable.
void sortConversations(QList<ChatConversation> &conversations);
