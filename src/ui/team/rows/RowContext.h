#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

class AgentChat;
class ApprovalCard;
class PictureLoader;
class TeamRoom;

// What every row layout reads besides its own message: the chat and its room, the pictures,
// the column, and the view's own state that changes how a row looks.
struct RowContext final
{
    AgentChat &chat;
    TeamRoom &room;
    PictureLoader &pictures;
    bool compact = false;
    // The column's width the row fills.
    int width = 0;
    // The voice message playing now, empty when none.
    QString playingVoice;
    // Hand-offs whose brief is open.
    const QSet<QUuid> &openBriefs;
    // Until when (on the view's clock) a reply's copy mark shows it was copied.
    const QHash<QUuid, qint64> &copiedUntil;
    qint64 now = 0;
    const ApprovalCard *card = nullptr;

    qreal textSize() const { return compact ? 12 : 13.5; }
};
