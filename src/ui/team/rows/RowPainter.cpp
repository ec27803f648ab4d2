/*
 * Paints the items of a laid-out row onto a painter, one switch case per item type. A row at rest
 * goes through a pixmap that the caller keeps and passes in as `cache`; a row with arrivals or a
 * selection is painted straight to the target and leaves that pixmap untouched. Hover items are
 * painted in a separate pass by the same loop, which tells the two sets apart by `hoverOnly`.
 * Items are drawn in list order, so a layout has to list backgrounds before what lies on them.
 */
#include "ui/team/rows/RowPainter.h"

#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "team/PictureLoader.h"
#include "team/TeamAvatar.h"
#include "ui/team/rows/RowText.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

using RowText::white;
using Item = RowLayout::Item;

namespace {

// The member's face as the avatars draw it; the transcript's faces carry no working decoration
// at these sizes.
void defaultAvatar(QPainter &p, const QRectF &rect, const std::optional<TeamMember> &member, bool)
{
    p.save();
    // Painted from a moved origin at the length of the shorter side: a 28 by 30 box gives a face
    // of 28 at its top left corner, not centred.
    p.translate(rect.topLeft());
    TeamAvatarLook::resolve(member).paint(p, std::min(rect.width(), rect.height()));
    p.restore();
}

// A stretch of a document drawn in a format of its own.
QAbstractTextDocumentLayout::Selection stretch(QTextDocument *doc, int start, int end)
{
    // The format is left empty for the caller to fill in. Both positions must exist in the
    // document, as QTextCursor refuses to move to one that is out of range.
    QAbstractTextDocumentLayout::Selection sel;
    sel.cursor = QTextCursor(doc);
    sel.cursor.setPosition(start);
    sel.cursor.setPosition(end, QTextCursor::KeepAnchor);
    return sel;
}

void setHints(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

} // namespace

// Keeps a reference to the loader, which therefore has to outlive the painter.
RowPainter::RowPainter(PictureLoader &pictures)
    : m_pictures(pictures)
    , m_avatar(defaultAvatar)
{
}

void RowPainter::setAvatarPainter(AvatarPainter painter)
{
    // An empty function brings back the default face, so `m_avatar` can be called without a check;
    // calling an empty std::function would throw.
    m_avatar = painter ? std::move(painter) : AvatarPainter(defaultAvatar);
}

bool RowPainter::fading(const QList<TextArrivals> &streams)
{
    // Asks whether arrivals are listed, not how old they are. A row is painted directly until its
    // lists are emptied, even when the fades in them have run out.
    return std::any_of(streams.cbegin(), streams.cend(), [](const TextArrivals &s) { return !s.arrivals.isEmpty(); });
}

void RowPainter::paintRow(QPainter &p, const RowLayout &layout, const QList<TextArrivals> &streams, QPixmap &cache,
                          QSize size, qreal ratio, qint64 now, const RowLayout::Selection *selection,
                          const QPalette &palette) const
{
    // The cached pixmap is neither read nor written here: fades change with `now`, and a highlight
    // must not end up in the resting picture.
    if (fading(streams) || selection) {
        setHints(p);
        paintItems(p, layout, streams, false, now, selection, palette);
        return;
    }
    // A row is drawn once per layout and then copied: scrolling and a streaming neighbour cost a
    // blit.
    if (cache.isNull() || cache.size() != size * ratio) {
        cache = QPixmap(size * ratio);
        // Set before the painter opens on the pixmap, so that items are drawn in the same logical
        // coordinates as in the direct path.
        cache.setDevicePixelRatio(ratio);
        cache.fill(Qt::transparent);
        QPainter cp(&cache);
        // The pixmap has a painter of its own, which takes over no hints from `p`.
        setHints(cp);
        paintItems(cp, layout, streams, false, now, nullptr, palette);
    }
    p.drawPixmap(0, 0, cache);
}

void RowPainter::paintHoverItems(QPainter &p, const RowLayout &layout, const QList<TextArrivals> &streams, qint64 now,
                                 const QPalette &palette) const
{
    setHints(p);
    paintItems(p, layout, streams, true, now, nullptr, palette);
}

void RowPainter::paintItems(QPainter &p, const RowLayout &layout, const QList<TextArrivals> &streams, bool hoverItems,
                            qint64 now, const RowLayout::Selection *selection, const QPalette &palette) const
{
    // Index of the next selectable document among the items this pass paints. `selectedRange` is
    // asked with it, so it has to move on for each such document, also when its range turns out
    // empty.
    int selectable = 0;
    for (const Item &item : layout.items) {
        if (item.hoverOnly != hoverItems)
            continue;
        switch (item.type) {
        case Item::Fill:
            p.fillPath(item.path, item.color);
            break;
        case Item::Dashed: {
            QPen pen(item.color, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
            // Dash lengths count in pen widths, and the width is 1, so 4 drawn and 3 left open.
            // Flat caps keep that ratio; square caps would add half a width at each end and make
            // it 5 and 2.
            pen.setDashPattern({4, 3});
            pen.setMiterLimit(10);
            p.strokePath(item.path, pen);
            break;
        }
        case Item::Hairline: {
            QLinearGradient g(item.rect.topLeft(), item.rect.bottomLeft());
            g.setColorAt(0, white(0.26));
            g.setColorAt(0.55, white(0.085));
            g.setColorAt(1, white(0.13));
            p.strokePath(item.path, QPen(QBrush(g), 1));
            break;
        }
        case Item::Text:
            p.setFont(item.font);
            p.setPen(item.color);
            p.drawText(item.rect, item.flags, item.text);
            break;
        case Item::Symbol:
            paintSymbol(p, item.rect, item.source, item.color);
            break;
        case Item::Avatar:
            m_avatar(p, item.rect, item.member, item.working);
            break;
        case Item::Placeholder:
            p.fillPath(continuousRoundedRect(item.rect, 14), white(0.06));
            break;
        case Item::Picture: {
            const QImage image = m_pictures.image(item.source);
            const QPainterPath clipPath = continuousRoundedRect(item.rect, 14);
            p.save();
            // The clip is undone by the restore below, before the rim is stroked, so it cuts
            // neither the rim nor the items that follow. The image is stretched to the rectangle,
            // whose proportions therefore come from the layout.
            p.setClipPath(clipPath, Qt::IntersectClip);
            p.drawImage(item.rect, image);
            p.restore();
            QLinearGradient g(item.rect.topLeft(), item.rect.bottomLeft());
            g.setColorAt(0, white(0.26));
            g.setColorAt(0.55, white(0.085));
            g.setColorAt(1, white(0.13));
            // Moved in by half a unit, so the line of width 1 lies wholly inside the picture's
            // rectangle.
            p.strokePath(continuousRoundedRect(item.rect.adjusted(0.5, 0.5, -0.5, -0.5), 14), QPen(QBrush(g), 1));
            break;
        }
        case Item::Doc: {
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.palette.setColor(QPalette::Text, item.color);
            // An item whose stream index is negative or past the end of the list is drawn without
            // fades.
            if (item.stream >= 0 && item.stream < streams.size()) {
                const TextArrivals &s = streams[item.stream];
                for (qsizetype a = 0; a < s.arrivals.size(); ++a) {
                    const int start = s.arrivals[a].first;
                    // An arrival reaches to the start of the next one, the last to `shown`, and
                    // none beyond `shown`. Starts 0, 12 and 30 with 20 shown give 0 to 12 and 12
                    // to 20; the third is empty and skipped.
                    const int end = std::min(a + 1 < s.arrivals.size() ? s.arrivals[a + 1].first : s.shown, s.shown);
                    // Arrival times and `now` are in milliseconds, so a fade runs over 450 of
                    // them.
                    const qreal t = (now - s.arrivals[a].second) / (fadeSeconds * 1000);
                    if (t >= 1 || start >= end)
                        continue;
                    // The fade is quick at first and slows down: after 225 ms t is 0.5, u is 0.5
                    // and the opacity factor is 0.75. An arrival stamped later than `now` counts
                    // as t = 0 and is fully transparent.
                    const qreal u = 1 - std::max<qreal>(t, 0);
                    // The character count includes the closing paragraph mark, so "Hello" counts 6
                    // and 5 is its last cursor position. Clamping to it keeps the cursor valid
                    // when the stream's offsets run past the document.
                    const int last = item.doc->characterCount() - 1;
                    QAbstractTextDocumentLayout::Selection sel =
                        stretch(item.doc.get(), std::min(start, last), std::min(end, last));
                    QColor c = Theme::text();
                    c.setAlphaF(c.alphaF() * float(1 - u * u));
                    sel.format.setForeground(c);
                    ctx.selections.append(sel);
                }
            }
            if (item.selectable) {
                const auto [start, end] = selection ? layout.selectedRange(*selection, selectable)
                                                    : std::pair<int, int>(0, 0);
                ++selectable;
                if (start < end) {
                    QAbstractTextDocumentLayout::Selection sel = stretch(item.doc.get(), start, end);
                    sel.format.setBackground(palette.color(QPalette::Highlight));
                    sel.format.setForeground(palette.color(QPalette::HighlightedText));
                    ctx.selections.append(sel);
                }
            }
            p.save();
            // A document layout draws from its own origin, so the painter is moved to the item and
            // put back afterwards.
            p.translate(item.rect.topLeft());
            item.doc->documentLayout()->draw(&p, ctx);
            p.restore();
            break;
        }
        }
    }
}
