#pragma once

#include "agents/ChatRecords.h"
#include "ui/team/rows/RowLayout.h"
#include "ui/team/rows/RowPainter.h"

#include <QList>
#include <QPixmap>
#include <QSet>
#include <QUuid>

#include <memory>
#include <vector>

class TeamRoom;

// What a transcript row draws.
enum class BubbleKind { person, agent, note, error, handoff, typing, approval };

// One row of a team chat's transcript: its message (or the member who types, or who asks), where
// it stands in its run, and, once it came into view, its layout.
struct BubbleRow
{
    BubbleKind kind = BubbleKind::person;
    ChatMessage message;
    QString memberID; // typing and approval rows
    bool startsRun = false;
    bool endsRun = false;
    // What the row is laid out again for when it changes.
    size_t key = 0;
    int height = 0;
    std::unique_ptr<RowLayout> layout;
    QPixmap cache;
    QList<TextArrivals> streams;
};

// The rows a conversation and its room show, in order: the messages, then a typing row for each
// working member (but the one who waits for an answer), then the approval row. A row whose
// message is unchanged takes its layout from `old`; every row has a height, a guess until it is
// laid out.
struct TranscriptRead
{
    std::vector<BubbleRow> rows;
    // The person's own messages among them.
    int personWrote = 0;
    // Messages read.
    int read = 0;
};
TranscriptRead readTranscript(const ChatConversation &conversation, const TeamRoom &room, std::vector<BubbleRow> &old,
                              const QSet<QUuid> &openBriefs);

// The key of a message's row as it stands now (a reply that grew).
size_t rowKey(const BubbleRow &row, const ChatMessage &message, const TeamRoom &room, const QSet<QUuid> &openBriefs);
