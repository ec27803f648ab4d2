/*
 * Lays out the centred line that marks a hand-off between members, and under it, when opened, a
 * box with the task and its report. pieces() first gathers what the line holds with each part's
 * width, since centring needs the total, then line() places them and hits() makes the line and its
 * button clickable. The steps depend on that order: pieces() sets the hover text and line() stores
 * the button's spot, and hits() reads both. Whether the box is open comes from the context, by
 * message id.
 */
#include "ui/team/rows/HandoffRow.h"

#include "agents/ChatRecords.h"
#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "platform/Clock.h"
#include "team/TeamRoom.h"
#include "team/TranscriptLabels.h"
#include "ui/controls/ChatRules.h"
#include "ui/team/rows/RowBuilder.h"
#include "ui/team/rows/RowContext.h"
#include "ui/team/rows/RowText.h"

#include <QTextDocument>

#include <algorithm>
#include <cmath>

using namespace RowText;
using Item = RowLayout::Item;
using Action = RowLayout::Action;

namespace {

// One piece of the line, laid left to right.
struct Piece
{
    // The kind decides which fields count: an avatar uses member and working, a symbol keeps its
    // name in text, and text and buttons use text, font and color.
    enum Kind { Avatar, Symbol, Text, Button } kind;
    // Measured when the piece is made and trusted by line(), so it must come from the same font
    // the piece is drawn with.
    qreal width;
    QString text;
    QFont font;
    QColor color;
    std::optional<TeamMember> member;
    bool working = false;
};

// Built for one layout from references to the context, hand-off and row, so it must not outlive
// them. font stands before lh because members are set up in the order they are declared.
struct HandoffLine
{
    const RowContext &ctx;
    const ChatHandoff &h;
    RowLayout &layout;
    RowBuilder b{layout, ctx.pictures};
    const HandoffNames names = handoffNames(h, ctx.room.state().members());
    const QFont font = Theme::font(11.5);
    const QFont bold = Theme::font(11.5, QFont::DemiBold);
    const qreal lh = lineHeight(font);
    // What the line says when hovered, empty for nothing.
    QString tip = QString();

    QList<Piece> pieces()
    {
        QList<Piece> pieces;
        if (names.from)
            pieces.append({Piece::Avatar, 16, {}, font, {}, names.from, false});
        // Shown even when neither member is known; the avatars on either side are left out when
        // names has none for them.
        pieces.append({Piece::Symbol, names.opensChat ? 12.0 : 10.0,
                       names.opensChat ? QStringLiteral("bubble.left.and.bubble.right") : QStringLiteral("arrow.right"),
                       font, Theme::tertiaryText(), std::nullopt});
        // Only the compact line marks the receiver's avatar as working.
        if (names.to)
            pieces.append({Piece::Avatar, 16, {}, font, {}, names.to, ctx.compact && h.state == HandoffState::working});
        pieces.append({Piece::Text, textWidth(font, names.header) + 1, names.header, font, Theme::tertiaryText(), std::nullopt});
        pieces.append({Piece::Text, textWidth(bold, h.title) + 1, h.title, bold, Theme::secondaryText(), std::nullopt});
        // Goes between title and button, and sets tip on the way, so it must run before hits().
        state(pieces);
        const QFont buttonFont = Theme::font(11, QFont::DemiBold);
        // The extra 16 leaves 8 on either side of the centred label.
        if (!names.button.isEmpty())
            pieces.append({Piece::Button, textWidth(buttonFont, names.button) + 16, names.button, buttonFont, Theme::text(),
                           std::nullopt});
        return pieces;
    }

    // How the hand-off stands: a mark, a word or the time it has been working.
    void state(QList<Piece> &pieces)
    {
        switch (h.state) {
        case HandoffState::queued:
            pieces.append({Piece::Symbol, lh, QStringLiteral("clock"), font, Theme::tertiaryText(), std::nullopt});
            pieces.append({Piece::Text, textWidth(font, QStringLiteral("Queued")) + 1, QStringLiteral("Queued"), font,
                           Theme::tertiaryText(), std::nullopt});
            break;
        case HandoffState::working:
            // The clock needs a known receiver who is working in this room and has a start time.
            // If one of these is missing, the line says nothing about its state. The time is fixed
            // text, so it moves on only when the row is laid out again.
            if (names.to && ctx.room.state().isWorking(names.to->id)) {
                if (const auto since = ctx.room.startedAt(names.to->id)) {
                    const QString clock = ChatRules::elapsedText(since->secsTo(Clock::instance().now()));
                    const QFont digits = Theme::font(10.5);
                    pieces.append({Piece::Text, textWidth(digits, clock) + 1, clock, digits, Theme::tertiaryText(), std::nullopt});
                }
            }
            break;
        case HandoffState::done:
            pieces.append({Piece::Symbol, lh, QStringLiteral("arrow.turn.down.left"), font, Theme::secondaryText(), std::nullopt});
            tip = QStringLiteral("Result received · open to read");
            break;
        case HandoffState::failed:
            pieces.append({Piece::Symbol, lh, QStringLiteral("exclamationmark.triangle.fill"), font, Theme::amber(), std::nullopt});
            break;
        case HandoffState::interrupted:
            pieces.append({Piece::Symbol, lh, QStringLiteral("pause.circle"), font, Theme::tertiaryText(), std::nullopt});
            pieces.append({Piece::Text, textWidth(font, QStringLiteral("Stopped")) + 1, QStringLiteral("Stopped"), font,
                           Theme::tertiaryText(), std::nullopt});
            break;
        }
    }

    // Lays the pieces out centred on one line; returns the line's bottom.
    qreal line(const QList<Piece> &pieces)
    {
        const int width = ctx.width;
        qreal total = 0;
        for (const Piece &p : pieces)
            total += p.width;
        // There is one gap fewer than there are pieces: widths of 16, 10, 80 and 120 make 226, and
        // three gaps of 6 bring it to 244.
        total += 6 * (pieces.size() - 1);
        // A total of 244 in a width of 400 starts at 78. A line wider than the row starts at 0
        // instead of going negative.
        qreal x = std::max<qreal>(0, (width - total) / 2);
        const qreal y = 8;
        const qreal rowH = std::max<qreal>(20, lh);
        for (const Piece &p : pieces) {
            // Each kind has its own height and is centred in the row: in a row 20 high, an avatar
            // of 16 sits 2 below the top, at y 10, while a button fills the row.
            const QRectF rect(x, y + (rowH - (p.kind == Piece::Avatar ? 16 : p.kind == Piece::Button ? 20 : lh)) / 2, p.width,
                              p.kind == Piece::Avatar ? 16 : p.kind == Piece::Button ? 20 : lh);
            switch (p.kind) {
            case Piece::Avatar: {
                Item item;
                item.type = Item::Avatar;
                item.rect = rect;
                item.member = p.member;
                item.working = p.working;
                layout.add(item);
                break;
            }
            case Piece::Symbol:
                layout.addSymbol(rect, p.text, p.color);
                break;
            case Piece::Text:
                layout.addText(rect, p.text, p.font, p.color);
                break;
            case Piece::Button: {
                Item rim;
                rim.type = Item::Hairline;
                rim.path = continuousRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 10);
                rim.rect = rect;
                layout.add(rim);
                layout.addText(rect, p.text, p.font, p.color, Qt::AlignCenter);
                // hits() takes the button's clickable area from this spot.
                layout.spots.insert(QStringLiteral("button"), rect);
                break;
            }
            }
            x += p.width + 6;
        }
        return y + rowH;
    }

    // The line opens and closes the brief; its button opens the other chat.
    void hits(qreal bottom, bool open)
    {
        // The area spans the full width, not just the pieces, and its 8 below the line match the
        // margin the closed row ends with.
        b.hit(QRectF(0, 0, ctx.width, bottom + 8), Action::toggle, {},
              open ? QStringLiteral("Hide the brief") : QStringLiteral("Show the brief"));
        if (!names.button.isEmpty())
            b.hit(layout.spots.value(QStringLiteral("button")), Action::openChat, h.chatID->toString(),
                  names.opensChat ? QStringLiteral("Show that chat") : QStringLiteral("Back to the chat that opened this one"));
        if (!tip.isEmpty())
            b.hit(QRectF(0, 0, 0, 0), Action::none, {}, tip);
    }

    // The task and what came back, in a box under the line; returns the box's bottom.
    qreal brief(qreal top)
    {
        // The content is laid out from (0, 0) in a layout of its own, because the box behind it
        // can't be sized until the content's height is known. by is the running height inside it.
        const int width = ctx.width;
        // In a width of 600 the box is 460 wide, starts at 70 and leaves 440 for the words; a
        // narrower row gives the box its whole width.
        const qreal boxW = std::min<qreal>(460, width);
        const qreal inner = boxW - 20;
        RowLayout brief;
        RowBuilder bb{brief, ctx.pictures};
        int pictureIndex = 0;
        auto task = plainDoc(h.task, font);
        const QSizeF ts = fit(*task, inner);
        task->setTextWidth(inner);
        brief.addDoc(QPointF(0, 0), task, Theme::secondaryText(), 0);
        qreal by = ts.height();
        // A missing or empty report leaves out the rule and heading too, so the box holds the task
        // alone. The rule, 0.5 high, has 10 above and below it.
        if (h.report && !h.report->isEmpty()) {
            by += 10;
            Item line;
            line.type = Item::Fill;
            QPainterPath rule;
            rule.addRect(QRectF(0, by, inner, 0.5));
            line.path = rule;
            line.color = Theme::hairline();
            brief.add(line);
            by += 0.5 + 10;
            const QFont heading = Theme::font(10.5, QFont::DemiBold);
            // A report can come with a hand-off that did not end well, so only the done state
            // calls it a result.
            const QString text = h.state == HandoffState::done ? QStringLiteral("Result received") : QStringLiteral("What happened");
            brief.addText(QRectF(0, by, inner, lineHeight(heading)), text, heading, Theme::tertiaryText());
            by += lineHeight(heading) + 10;
            by += bb.richText(QPointF(0, by), *h.report, 11.5, inner, 0, pictureIndex).height();
        }
        // The 20 is the margin of 10 above and below that the content's offset relies on. The fill
        // is added before the content so that it lies under it.
        const QRectF box((width - boxW) / 2, top + 4, boxW, by + 20);
        b.fill(continuousRoundedRect(box, 12), white(0.05));
        // The brief's pictures keep no spots of their own.
        layout.place(brief, QPointF(box.x() + 10, box.y() + 10));
        layout.spots.insert(QStringLiteral("brief"), box);
        return box.bottom();
    }
};

} // namespace

std::unique_ptr<RowLayout> layoutHandoffRow(const RowContext &ctx, const ChatMessage &m)
{
    auto layout = std::make_unique<RowLayout>();
    // A hand-off line without its hand-off shows nothing.
    if (!m.handoff)
        return layout;
    HandoffLine line{ctx, *m.handoff, *layout};
    // Ends at 28 while the text is no higher than 20: 8 of margin and a row of 20. A closed row is
    // then 36 high.
    qreal bottom = line.line(line.pieces());
    const bool open = ctx.openBriefs.contains(m.id);
    line.hits(bottom, open);
    // The box starts from the line's bottom and hands back its own, so the height below covers
    // whichever came last.
    if (open)
        bottom = line.brief(bottom);
    layout->height = int(std::ceil(bottom + 8));
    return layout;
}
