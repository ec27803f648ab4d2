/*
 * Keeps at most one approval card, in step with the room's pending request. follow() builds, keeps
 * or drops the card; setRoom() and place() then fit it to its row and do nothing while there is no
 * card. The buttons look the room up when clicked, so with no room they have no effect.
 */
#include "ui/team/TranscriptCard.h"

#include "team/TeamRoom.h"
#include "ui/controls/ApprovalCard.h"
#include "ui/team/rows/ApprovalRow.h"

#include <QRect>

TranscriptCard::TranscriptCard(QWidget *viewport, std::function<TeamRoom *()> room)
    : m_viewport(viewport)
    , m_room(std::move(room))
{
}

TranscriptCard::~TranscriptCard() = default;

void TranscriptCard::follow(const std::optional<std::pair<TeamMember, ChatApproval>> &pending)
{
    if (!pending) {
        drop();
        return;
    }
    // Member and request id together tell requests apart: following the same one again keeps the
    // card on screen.
    const QString key = pending->first.id + QLatin1Char('\n') + pending->second.id;
    if (m_card && m_key == key)
        return;
    drop();
    // The callbacks hold copies, not `this`, since a dropped card lives on until the event loop
    // deletes it.
    const QString memberID = pending->first.id;
    const std::function<TeamRoom *()> room = m_room;
    m_card = new ApprovalCard(
        pending->second, pending->first.name,
        [room] {
            if (TeamRoom *r = room())
                r->allowAll();
        },
        [room, memberID](bool allow) {
            if (TeamRoom *r = room())
                r->answer(memberID, allow);
        },
        m_viewport);
    m_key = key;
    m_card->show();
}

void TranscriptCard::drop()
{
    if (!m_card)
        return;
    // The card may be inside its own button's click: it goes once that returns.
    m_card->hide();
    m_card->deleteLater();
    m_card = nullptr;
    m_key.clear();
}

bool TranscriptCard::refits(int room) const
{
    return m_card && m_card->room() != room;
}

void TranscriptCard::setRoom(int room)
{
    if (m_card)
        m_card->setRoom(room);
}

void TranscriptCard::place(const QRect &row, int contentWidth)
{
    // The height loses the same 6 the top moves down, so card and row end together.
    if (m_card)
        m_card->setGeometry(row.x() + 36, row.y() + 6, approvalCardWidth(contentWidth), row.height() - 6);
}
