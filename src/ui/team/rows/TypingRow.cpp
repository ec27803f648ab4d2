/*
 * Lays out the one-line bubble of a member at work, with the avatar to its left. The texts are
 * measured first, the status is shortened to the room left over, and then the bubble and its texts
 * are placed from those widths.
 */
#include "ui/team/rows/TypingRow.h"

#include "look/Theme.h"
#include "platform/Clock.h"
#include "team/TeamRoom.h"
#include "team/TranscriptLabels.h"
#include "ui/controls/BubbleShape.h"
#include "ui/team/rows/RowBuilder.h"
#include "ui/team/rows/RowContext.h"
#include "ui/team/rows/RowText.h"

#include <QFontMetricsF>

#include <algorithm>

using namespace RowText;
using Item = RowLayout::Item;

std::unique_ptr<RowLayout> layoutTypingRow(const RowContext &ctx, const QString &memberID)
{
    auto layout = std::make_unique<RowLayout>();
    RowBuilder b{*layout, ctx.pictures};
    TeamRoom &room = ctx.room;
    const auto member = room.state().member(memberID);
    const qreal top = 8;
    const QFont nameFont = Theme::font(12, QFont::DemiBold);
    const QFont font = Theme::font(12);
    // An unknown ID still gives a row, with an empty name and no member for the avatar.
    const QString name = member ? member->name : QString();
    const QString status = room.memberStatus(memberID).value_or(QStringLiteral("Writing"));
    QString elapsed;
    bool quiet = false;
    if (const auto since = room.startedAt(memberID)) {
        // Worked out against the clock at layout time, so the shown time moves on when the row is
        // laid out again.
        const TypingElapsed t = typingElapsed(*since, room.heardAt(memberID), Clock::instance().now());
        elapsed = t.text;
        quiet = t.quiet;
    }
    // Left inset, avatar width and gap: the bubble starts at 40.
    const qreal x0 = 4 + 28 + 8;
    const qreal maxW = std::max<qreal>(60, ctx.width - x0 - 60);
    const qreal nameW = textWidth(nameFont, name) + 1;
    const qreal elapsedW = elapsed.isEmpty() ? 0 : textWidth(font, elapsed) + 1;
    // Everything but the status: 12 of padding on each side, the name, and a gap of 6 before each
    // further text. Name 50 and elapsed 30 give 116, so a row 400 wide, with `maxW` 300, leaves
    // 184 for the status.
    const qreal fixed = 24 + nameW + 6 + (elapsed.isEmpty() ? 0 : 6 + elapsedW);
    // The status keeps at least 10, so in a very narrow row the bubble can grow past `maxW`.
    const QString shownStatus = QFontMetricsF(font).elidedText(status, Qt::ElideMiddle, std::max<qreal>(10, maxW - fixed));
    const qreal statusW = textWidth(font, shownStatus) + 1;
    const QRectF bubble(x0, top, fixed + statusW, 30);
    b.fill(bubbleShape(bubble, BubbleTail::leading), white(0.07));
    layout->tail = true;
    // These steps repeat the sums in `fixed`; change a gap in one place and the other must follow,
    // or the texts no longer fill the bubble evenly.
    qreal x = bubble.x() + 12;
    layout->addText(QRectF(x, top, nameW, 30), name, nameFont, Theme::text());
    x += nameW + 6;
    layout->addText(QRectF(x, top, statusW, 30), shownStatus, font, Theme::secondaryText());
    x += statusW + 6;
    if (!elapsed.isEmpty())
        layout->addText(QRectF(x, top, elapsedW, 30), elapsed, font, quiet ? Theme::amber() : Theme::tertiaryText());
    layout->spots.insert(QStringLiteral("bubble"), bubble);
    Item item;
    item.type = Item::Avatar;
    // Stands on the bubble's lower edge: the bubble ends at 38, so the avatar runs from 10 to 38.
    item.rect = QRectF(4, bubble.bottom() - 28, 28, 28);
    item.member = member;
    item.working = true;
    layout->add(item);
    layout->spots.insert(QStringLiteral("avatar"), item.rect);
    layout->height = int(bubble.bottom());
    return layout;
}
