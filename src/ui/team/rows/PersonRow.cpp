/*
 * Builds the layout of a message on the trailing edge as a column of optional parts.
 * layoutPersonRow makes one PersonColumn over a fresh RowLayout and passes y from part to part.
 * Each part draws at y, lines up with the same right edge and returns where the next one may
 * start, with a gap of 2 already added. All parts write into that one layout, directly or through
 * the RowBuilder bound to it. The parts that dereference an optional field rely on layoutPersonRow
 * having checked it first.
 */
#include "ui/team/rows/PersonRow.h"

#include "agents/ChatRecords.h"
#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "team/TeamRoom.h"
#include "team/TeamText.h"
#include "ui/controls/InlineMarkdown.h"
#include "ui/controls/BubbleShape.h"
#include "ui/team/rows/RowBuilder.h"
#include "ui/team/rows/RowContext.h"
#include "ui/team/rows/RowText.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

using namespace RowText;
using Item = RowLayout::Item;
using Action = RowLayout::Action;

namespace {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const QColor &mentionBlue()
{
    static const QColor c = QColor::fromRgbF(0.78f, 0.92f, 1.f);
    return c;
}

// One message's column, filled from the top: each part returns where the next one starts.
struct PersonColumn
{
    const RowContext &ctx;
    const ChatMessage &m;
    RowLayout &layout;
    // Members are initialised in the order they are declared, so ctx, m and layout must stay above
    // b and the values derived from them.
    RowBuilder b{layout, ctx.pictures};
    const qreal right = ctx.width - 4;
    // Space kept free on the leading side. At width 400, right is 396, which leaves 316 for
    // content, or 364 when compact.
    const qreal lead = ctx.compact ? 32 : 80;
    const bool queued = m.queued.value_or(false);

    // When the member is not found in the room, y comes back unchanged, so no empty line is left.
    qreal addressee(qreal y)
    {
        const auto to = ctx.room.state().member(m.memberID);
        if (!to)
            return y;
        const QFont font = Theme::font(10.5);
        const QString text = QStringLiteral("To ") + to->name;
        const qreal w = textWidth(font, text) + 2;
        const QRectF rect(right - 6 - w, y, w, lineHeight(font));
        layout.addText(rect, text, font, Theme::tertiaryText());
        layout.spots.insert(QStringLiteral("addressee"), rect);
        return y + rect.height() + 2;
    }

    qreal bubble(qreal y, bool endsRun)
    {
        StyledText styled = inlineMarkdown(m.text);
        auto doc = styledDoc(styled, Theme::font(ctx.textSize()));
        QStringList names;
        for (const TeamMember &member : ctx.room.state().members())
            names.append(member.name);
        // Ranges are looked up in styled.text, the text the document was built from, because they
        // serve as cursor positions in it. This happens before fit, as bold words are wider and
        // can change where lines break.
        for (const auto &[from, to] : mentionRanges(styled.text, names)) {
            QTextCursor cursor(doc.get());
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setForeground(mentionBlue());
            format.setFontWeight(QFont::Bold);
            cursor.mergeCharFormat(format);
        }
        // The bubble is at most 460 wide, 24 of it side padding. With 316 available the text gets
        // 292; with 616 available it gets 436.
        const qreal maxText = std::min<qreal>(460, right - lead) - 24;
        const QSizeF s = fit(*doc, maxText);
        const QRectF bubble(right - s.width() - 24, y, s.width() + 24, s.height() + 14);
        // A waiting message has no tail even at the end of a run. The flag is kept in the layout
        // as well as used for the shape here.
        layout.tail = endsRun && !queued;
        const QPainterPath shape = bubbleShape(bubble, layout.tail ? BubbleTail::trailing : BubbleTail::none);
        if (queued) {
            Item border;
            border.type = Item::Dashed;
            // Inset by half a unit on each side, so a stroke one unit wide stays within the
            // bubble's rect.
            border.path = continuousRoundedRect(bubble.adjusted(0.5, 0.5, -0.5, -0.5), 18);
            border.color = personBubbleBlue();
            layout.add(border);
        } else {
            b.fill(shape, personBubbleBlue());
        }
        layout.addDoc(QPointF(bubble.x() + 12, bubble.y() + 7), doc, queued ? Theme::secondaryText() : Qt::white,
                      RowLayout::Selectable);
        // RowLayout::startsSelection looks this name up, so a press on the padding around the
        // words starts a selection too.
        layout.spots.insert(QStringLiteral("bubble"), bubble);
        return bubble.bottom() + 2;
    }

    qreal files(qreal y)
    {
        // The width of the file list is known only once it is laid out, so it goes into a scratch
        // layout at the origin first and is then moved.
        RowLayout files;
        RowBuilder fb{files, ctx.pictures};
        const qreal h = fb.madeFiles(QPointF(0, 0), *m.files, QStringLiteral("/"), right - lead);
        // Right-aligned: move what the file list laid out to the trailing edge.
        qreal w = 0;
        for (const Item &item : files.items)
            w = std::max(w, item.rect.right());
        // With right at 396 and a widest edge of 250, everything moves by 146. Items, click areas
        // and spots need the same shift to stay together.
        const QPointF shift(right - w, y);
        layout.place(files, shift);
        layout.placeSpots(files, shift);
        return y + h + 2;
    }

    // The recording's player: a play mark and "Voice message", a stop mark while it plays.
    qreal voice(qreal y)
    {
        const QFont font = Theme::font(10.5, QFont::Medium);
        const QString title = QStringLiteral("Voice message");
        const qreal icon = symbolBoxSize(10.5);
        const qreal h = std::max(icon, lineHeight(font));
        const qreal w = icon + 4 + textWidth(font, title) + 2;
        const QRectF rect(right - 6 - w, y, w, h);
        // playingVoice is empty when nothing plays, and the caller has ruled out an empty
        // recording, so the two cannot match by both being empty.
        const bool playing = ctx.playingVoice == *m.audio;
        layout.addSymbol(QRectF(rect.x(), rect.center().y() - icon / 2, icon, icon),
                         playing ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"), Theme::tertiaryText());
        layout.addText(QRectF(rect.x() + icon + 4, y, w - icon - 4, h), title, font, Theme::tertiaryText());
        b.hit(rect, Action::voice, *m.audio, QStringLiteral("Play the recording"));
        layout.spots.insert(QStringLiteral("voice"), rect);
        return y + h + 2;
    }

    qreal queuedLine(qreal y)
    {
        const QFont label = Theme::font(10.5, QFont::Medium);
        const QFont pill = Theme::font(10.5, QFont::DemiBold);
        const qreal rowH = 20;
        const qreal icon = lineHeight(label);
        const qreal queuedW = icon + 4 + textWidth(label, QStringLiteral("Queued"));
        const qreal pillW = 8 + icon + 4 + textWidth(pill, QStringLiteral("Interrupt")) + 8;
        // Works back from the right edge: the cross (18), a gap of 8, the pill, another 8, then
        // the label. The steps added to x below must use the same widths, or the cross no longer
        // ends at right.
        qreal x = right - 18 - 8 - pillW - 8 - queuedW;
        const qreal cy = y + rowH / 2;
        layout.addSymbol(QRectF(x, cy - icon / 2, icon, icon), QStringLiteral("clock"), Theme::tertiaryText());
        layout.addText(QRectF(x + icon + 4, y, queuedW - icon - 4 + 2, rowH), QStringLiteral("Queued"), label,
                       Theme::tertiaryText());
        x += queuedW + 8;
        const QRectF pillRect(x, y, pillW, rowH);
        b.fill(continuousRoundedRect(pillRect, rowH / 2), white(0.1));
        Item rim;
        rim.type = Item::Hairline;
        rim.path = continuousRoundedRect(pillRect.adjusted(0.5, 0.5, -0.5, -0.5), rowH / 2);
        rim.rect = pillRect;
        layout.add(rim);
        layout.addSymbol(QRectF(x + 8, cy - icon / 2, icon, icon), QStringLiteral("bolt.fill"), Theme::text());
        layout.addText(QRectF(x + 8 + icon + 4, y, pillW - icon - 16, rowH), QStringLiteral("Interrupt"), pill,
                       Theme::text());
        b.hit(pillRect, Action::sendNow, {}, QStringLiteral("Send it now: they read it at their next step"));
        layout.spots.insert(QStringLiteral("interrupt"), pillRect);
        x += pillW + 8;
        const QRectF drop(x, cy - 9, 18, 18);
        layout.addSymbol(drop.adjusted(4, 4, -4, -4), QStringLiteral("xmark"), Theme::tertiaryText());
        b.hit(drop, Action::drop, {}, QStringLiteral("Don't send"));
        layout.spots.insert(QStringLiteral("drop"), drop);
        return y + rowH + 2;
    }
};

} // namespace

std::unique_ptr<RowLayout> layoutPersonRow(const RowContext &ctx, const ChatMessage &m, bool startsRun, bool endsRun)
{
    auto layout = std::make_unique<RowLayout>();
    PersonColumn column{ctx, m, *layout};
    qreal y = startsRun ? 10 : 0;
    // A waiting message names its addressee even in the middle of a run.
    if (startsRun || column.queued)
        y = column.addressee(y);
    if (!m.text.isEmpty())
        y = column.bubble(y, endsRun);
    if (m.files && !m.files->isEmpty())
        y = column.files(y);
    if (m.audio && !m.audio->isEmpty())
        y = column.voice(y);
    if (column.queued)
        y = column.queuedLine(y);
    // Takes off the gap of 2 that the last part added. A row where no part drew anything still
    // gets a height of at least 1.
    layout->height = int(std::ceil(std::max<qreal>(y - 2, 1)));
    return layout;
}
