#pragma once

#include "agents/ChatRecords.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Which messages of a team chat the transcript draws and how they group: neighbouring messages of
// one author form a run whose bubbles are drawn together.
struct TranscriptRow
{
    int index = 0; // into the conversation's messages
    bool startsRun = false;
    bool endsRun = false;
};

// The member id a reply is by, or nothing; the room's author lookup.
using AuthorOf = std::function<std::optional<QString>(const ChatMessage &)>;

// A message is drawn when it has text, a hand-off or files.
bool isShownInTranscript(const ChatMessage &message);
bool sameRun(const ChatMessage &a, const ChatMessage &b, const AuthorOf &authorOf);
QList<TranscriptRow> transcriptRows(const QList<ChatMessage> &messages, const AuthorOf &authorOf);
