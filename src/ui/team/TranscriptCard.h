#pragma once

#include "agents/ChatRecords.h"
#include "agents/TeamMember.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class ApprovalCard;
class QWidget;
class TeamRoom;

// The approval card over a team transcript: made when a member asks, made anew when another
// request takes its place, gone once it is answered. The transcript keeps a row for it and tells
// the card where that row stands.
class TranscriptCard final
{
public:
    // `room` is the room the card answers in, asked when a button is pressed.
    TranscriptCard(QWidget *viewport, std::function<TeamRoom *()> room);
    ~TranscriptCard();

    // The room's pending approval, if any.
    void follow(const std::optional<std::pair<TeamMember, ChatApproval>> &pending);
    ApprovalCard *card() const { return m_card; }
    // Whether the card would measure anew in `room` points of height.
    bool refits(int room) const;
    void setRoom(int room);
    // Over the row `row` (viewport coordinates), in a transcript `contentWidth` wide.
    void place(const QRect &row, int contentWidth);

private:
    void drop();

    QWidget *m_viewport;
    std::function<TeamRoom *()> m_room;
    QPointer<ApprovalCard> m_card;
    QString m_key;
};
