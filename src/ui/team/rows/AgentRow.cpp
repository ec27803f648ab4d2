/*
 * Lays out one reply of a team member as a column beside the avatar. layoutAgentRow walks down the
 * row with a running y: name, bubble, made files, copy line, and last the face, which needs the
 * final y because it stands on the bottom of the content. The parts write into one shared
 * RowLayout, as items to draw, areas to click and named spots. The name appears only where a run
 * of replies starts, the copy line and face only where it ends.
 */
#include "ui/team/rows/AgentRow.h"

#include "assistant/AgentChat.h"
#include "agents/MessageText.h"
#include "look/Theme.h"
#include "platform/Clock.h"
#include "team/TeamRoom.h"
#include "team/TeamText.h"
#include "team/TranscriptLabels.h"
#include "ui/controls/BubbleShape.h"
#include "ui/team/rows/RowBuilder.h"
#include "ui/team/rows/RowContext.h"
#include "ui/team/rows/RowText.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace RowText;
using Item = RowLayout::Item;
using Action = RowLayout::Action;

namespace {

// One reply's column beside the avatar, filled from the top: each part returns where the next
// one starts.
struct ReplyColumn
{
    // The caller supplies these three; the members below are worked out from them in the order
    // they are declared, so avatar must stay before x0 and x0 before colW. At a width of 700, not
    // compact, x0 is 4 + 28 + 8 = 40 and colW is 700 - 40 - 60 = 600.
    const RowContext &ctx;
    const ChatMessage &m;
    RowLayout &layout;
    RowBuilder b{layout, ctx.pictures};
    const qreal avatar = ctx.compact ? 20 : 28;
    const qreal x0 = 4 + avatar + 8;
    const qreal colW = std::max<qreal>(40, ctx.width - x0 - (ctx.compact ? 26 : 60));

    qreal name(qreal y, const std::optional<TeamMember> &author)
    {
        // The indent of 12 matches the bubble's inner margin, so name and words line up. An
        // unknown author leaves the name empty, yet its line keeps its height.
        const QFont font = Theme::font(10.5, QFont::Medium);
        const QString name = author ? author->name : QString();
        const QRectF rect(x0 + 12, y, textWidth(font, name) + 2, lineHeight(font));
        layout.addText(rect, name, font, Theme::tertiaryText());
        layout.spots.insert(QStringLiteral("name"), rect);
        return y + rect.height() + 2;
    }

    qreal bubble(qreal y, const QString &stripped, bool endsRun)
    {
        // Lay the content out first to learn its width, then put the bubble under it.
        RowLayout content;
        RowBuilder cb{content, ctx.pictures};
        int pictureIndex = 0;
        // The 24 is the bubble's margin, 12 on either side: a colW of 600 is capped at 500 and
        // leaves 476 for the words.
        const qreal maxText = std::min<qreal>(500, colW) - 24;
        const QSizeF s = cb.richText(QPointF(0, 0), stripped, ctx.textSize(), maxText,
                                     RowLayout::Streams | RowLayout::Selectable, pictureIndex);
        // Content of 100 by 18 gives a bubble of 124 by 32; very narrow content still gets a width
        // of 32.
        const QRectF bubble(x0, y, std::max<qreal>(s.width(), 8) + 24, s.height() + 14);
        layout.tail = endsRun;
        b.fill(bubbleShape(bubble, endsRun ? BubbleTail::leading : BubbleTail::none), white(0.11));
        const QPointF shift(bubble.x() + 12, bubble.y() + 7);
        // The content was laid out from (0, 0), so its items and spots must both move by the same
        // shift or they would part from each other.
        layout.place(content, shift);
        layout.placeSpots(content, shift);
        layout.spots.insert(QStringLiteral("bubble"), bubble);
        if (m.reactions && !m.reactions->isEmpty())
            tapback(bubble);
        // Stands 6 beyond the bubble and needs 30 in all, which fits in the 60 that colW leaves
        // free in the wide layout.
        const QRectF react(bubble.right() + 6, bubble.center().y() - 12, 24, 24);
        layout.addSymbol(react.adjusted(3, 3, -3, -3), QStringLiteral("face.smiling"), Theme::secondaryText(), true);
        b.hit(react, Action::react, {}, QStringLiteral("Tapback"), {}, true);
        layout.spots.insert(QStringLiteral("react"), react);
        return bubble.bottom();
    }

    // The reaction badge on the bubble's top trailing corner.
    void tapback(const QRectF &bubble)
    {
        // Centred on the bubble's top edge and reaching 10 past its right side. The caller has
        // checked that there is a reaction, which first() below relies on.
        const QRectF badge(bubble.right() - 24 + 10, bubble.top() - 12, 24, 24);
        QPainterPath circle;
        circle.addEllipse(badge);
        b.fill(circle, QColor(22, 30, 54));
        Item rim;
        rim.type = Item::Hairline;
        QPainterPath ring;
        ring.addEllipse(badge.adjusted(0.5, 0.5, -0.5, -0.5));
        rim.path = ring;
        rim.rect = badge;
        layout.add(rim);
        layout.addText(badge, m.reactions->first(), Theme::font(12), Qt::white, Qt::AlignCenter);
        layout.spots.insert(QStringLiteral("tapback"), badge);
    }

    // Copy, when it was written and how long the member worked.
    qreal copyLine(qreal y, const QString &stripped)
    {
        y += 2 + 2;
        const QFont font = Theme::font(10.5);
        const qreal h = std::max<qreal>(16, lineHeight(font));
        qreal x = x0 + 4;
        // The tick is fixed when the row is laid out, so the row has to be laid out again after
        // that moment for the copy symbol to return.
        const bool copied = ctx.copiedUntil.value(m.id) > ctx.now;
        const QRectF copy(x, y, 16, 16);
        layout.addSymbol(copy.adjusted(2, 2, -2, -2), copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                         Theme::tertiaryText());
        // The text to copy is the stripped one, the same that the bubble shows.
        b.hit(copy, Action::copy, stripped, QStringLiteral("Copy"));
        layout.spots.insert(QStringLiteral("copy"), copy);
        x += 16 + 8;
        // Grows with each label that is present, so the spot covers the whole line, or just the
        // copy button when there are none.
        QRectF meta = copy;
        if (m.at) {
            const QString when = replyTimeLabel(*m.at, Clock::instance().now());
            const QRectF rect(x, y, textWidth(font, when) + 2, h);
            layout.addText(rect, when, font, Theme::tertiaryText());
            b.hit(rect, Action::none, {}, QLocale().toString(m.at->toLocalTime(), QLocale::ShortFormat));
            x += rect.width() + 8;
            meta = meta.united(rect);
        }
        // Work of under a second is left out: 999 shows nothing, 1000 does. Without a time
        // written, the label moves left into its place.
        if (m.workedMs && *m.workedMs >= 1000) {
            const QString worked = QStringLiteral("Worked for ") + workedLabel(*m.workedMs);
            const QRectF rect(x, y, textWidth(font, worked) + 2, h);
            layout.addText(rect, worked, font, Theme::tertiaryText());
            meta = meta.united(rect);
        }
        layout.spots.insert(QStringLiteral("meta"), meta);
        return y + h;
    }

    void face(qreal y, const std::optional<TeamMember> &author)
    {
        Item item;
        item.type = Item::Avatar;
        // y is the bottom edge, so the face lines up with the last thing in the row.
        item.rect = QRectF(4, y - avatar, avatar, avatar);
        item.member = author;
        layout.add(item);
        layout.spots.insert(QStringLiteral("avatar"), item.rect);
    }
};

} // namespace

std::unique_ptr<RowLayout> layoutAgentRow(const RowContext &ctx, const ChatMessage &m, bool startsRun, bool endsRun)
{
    auto layout = std::make_unique<RowLayout>();
    ReplyColumn column{ctx, m, *layout};
    const qreal top = startsRun ? 10 : 0;
    qreal y = top;
    const auto author = ctx.room.state().author(m);
    if (startsRun)
        y = column.name(y, author);
    const QString stripped = strippingFilesLines(m.text);
    // A text with nothing left after stripping gets no bubble, and then the files start without
    // the gap of 4.
    const bool bubbleShown = !stripped.isEmpty();
    if (bubbleShown)
        y = column.bubble(y, stripped, endsRun);
    const QString folder = ctx.chat.state().teamChat().folder.value_or(QString());
    if (m.files && !m.files->isEmpty() && !folder.isEmpty()) {
        if (bubbleShown)
            y += 4;
        // madeFiles gives back a height to add, while the column's own parts return the next y.
        y += column.b.madeFiles(QPointF(column.x0, y), *m.files, folder, column.colW);
    }
    // Held back while the member is still working; a message with no member is looked up under an
    // empty id.
    if (endsRun && !ctx.compact && !ctx.room.state().isWorking(m.memberID.value_or(QString())))
        y = column.copyLine(y, stripped);
    if (endsRun)
        column.face(y, author);
    // The row that ends a run has room for the face however short its content: starting a run as
    // well, it is at least 10 + 28 = 38 high when not compact.
    layout->height = int(std::ceil(std::max(y, top + column.avatar * (endsRun ? 1 : 0))));
    return layout;
}
