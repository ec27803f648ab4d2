#pragma once

#include "agents/ChatRecords.h"
#include "agents/TeamMember.h"

#include <QList>
#include <QString>

// What the lists of team chats show of each chat.

// Pinned chats first, then the most recently updated (no date: oldest); stable.
void sortConversations(QList<ChatConversation> &conversations);

// "Team", "Ann", "Ann & Bo", "Ann, Bo & Cy", "Ann, Bo +2".
QString teamChatTitle(const QList<TeamMember> &members);

// The newest message of the person or an agent with text: "You: …" or the member's name and the
// text without its files lines; "No messages yet" without one.
QString conversationPreview(const QList<TeamMember> &members, const ChatConversation &conversation);
