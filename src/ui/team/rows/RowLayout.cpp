/*
 * Collects what a row draws and answers questions about its selectable text. While a row is built,
 * the add methods and place append to parallel lists of items, hits, texts and stream counts;
 * afterwards the selection methods only read them. A place in the text is an index into
 * selectableDocuments() plus a position, so every selection method starts from that same list, and
 * changing its order or filter would shift existing selections. Places are clamped to the document
 * as it is now, because a selection may be older than the text.
 */
#include "ui/team/rows/RowLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

void RowLayout::addText(const QRectF &rect, const QString &text, const QFont &font, const QColor &color, int flags)
{
    Item item;
    item.type = Item::Text;
    item.rect = rect;
    item.text = text;
    item.font = font;
    item.color = color;
    item.flags = flags;
    items.append(item);
    texts.append(text);
}

void RowLayout::addSymbol(const QRectF &rect, const QString &name, const QColor &color, bool hoverOnly)
{
    Item item;
    item.type = Item::Symbol;
    item.rect = rect;
    item.source = name;
    item.color = color;
    item.hoverOnly = hoverOnly;
    items.append(item);
}

// The document must have its text width set already: a new QTextDocument reports -1, which would
// give the item and its click area a wrong rect.
int RowLayout::addDoc(const QPointF &at, std::shared_ptr<QTextDocument> doc, const QColor &color, int flags)
{
    Item item;
    item.type = Item::Doc;
    item.rect = QRectF(at, QSizeF(doc->textWidth(), doc->size().height()));
    item.doc = doc;
    item.color = color;
    item.selectable = flags & Selectable;
    if (flags & Streams) {
        // The stream index is the place this document's count takes in streamCounts.
        // characterCount() includes the final paragraph mark, so "Hello" counts 6 and 5 is stored.
        item.stream = int(streamCounts.size());
        streamCounts.append(doc->characterCount() - 1);
    }
    texts.append(doc->toPlainText());
    // A hit without an action: it carries the document, so a click can be checked for links inside
    // the text.
    Hit hit;
    hit.rect = item.rect;
    hit.doc = doc;
    hits.append(hit);
    items.append(item);
    return item.stream;
}

// Documents are shared with the part, not cloned. The part's tail and height are not taken over.
void RowLayout::place(const RowLayout &part, const QPointF &shift)
{
    // Read before the part's counts are appended. With two streams here already, the part's stream
    // 0 becomes 2; without this it would point at another document's count.
    const int streamsBefore = int(streamCounts.size());
    for (Item item : part.items) {
        item.rect.translate(shift);
        // Shapes are described by their path as well as their rect, so both have to move.
        item.path.translate(shift);
        if (item.stream >= 0)
            item.stream += streamsBefore;
        add(item);
    }
    streamCounts += part.streamCounts;
    for (Hit hit : part.hits) {
        hit.rect.translate(shift);
        hits.append(hit);
    }
    texts += part.texts;
    sources += part.sources;
}

// A spot with a name this layout already has replaces the earlier one.
void RowLayout::placeSpots(const RowLayout &part, const QPointF &shift)
{
    for (auto it = part.spots.cbegin(); it != part.spots.cend(); ++it)
        spots.insert(it.key(), it.value().translated(shift));
}

QList<RowLayout::PlacedDocument> RowLayout::documents() const
{
    QList<PlacedDocument> out;
    for (const Item &item : items)
        if (item.type == Item::Doc)
            out.append({item.rect, item.doc});
    return out;
}

// --- Selecting text ------------------------------------------------------------------------------

namespace {

// The last place of a document, before its final paragraph mark.
int endOf(const QTextDocument &doc)
{
    // A document holds at least its final paragraph mark, so an empty one ends at 0.
    return std::max(0, doc.characterCount() - 1);
}

} // namespace

QList<RowLayout::PlacedDocument> RowLayout::selectableDocuments() const
{
    QList<PlacedDocument> out;
    for (const Item &item : items)
        if (item.type == Item::Doc && item.selectable)
            out.append({item.rect, item.doc});
    return out;
}

bool RowLayout::startsSelection(const QPointF &point) const
{
    const QList<PlacedDocument> docs = selectableDocuments();
    if (docs.isEmpty())
        return false;
    const auto bubble = spots.constFind(QStringLiteral("bubble"));
    // With a bubble, its whole area counts, padding included, and the documents' own rects are not
    // looked at.
    if (bubble != spots.cend())
        return bubble->contains(point);
    return std::any_of(docs.cbegin(), docs.cend(), [&](const PlacedDocument &d) { return d.rect.contains(point); });
}

// Relies on the documents lying below one another in drawing order. With two at 10 to 30 and 40 to
// 60, a y of 5 gives the start of the first, 35 the start of the second, and 70 the end of the
// second.
std::optional<RowLayout::TextSpot> RowLayout::nearestText(const QPointF &point) const
{
    const QList<PlacedDocument> docs = selectableDocuments();
    if (docs.isEmpty())
        return std::nullopt;
    for (int i = 0; i < docs.size(); ++i) {
        const QRectF &r = docs[i].rect;
        if (point.y() >= r.bottom())
            continue;
        // Above a document (or in the gap before it): its start.
        if (point.y() < r.top())
            return TextSpot{i, 0};
        // Sideways the point is pulled to the nearer edge, so a drag beside the text still picks a
        // place on the line at that height. FuzzyHit gives the nearest position even where no
        // character is hit exactly.
        const QPointF inside(std::clamp(point.x(), r.left(), r.right()) - r.left(), point.y() - r.top());
        const int pos = docs[i].doc->documentLayout()->hitTest(inside, Qt::FuzzyHit);
        return TextSpot{i, std::clamp(pos, 0, endOf(*docs[i].doc))};
    }
    return TextSpot{int(docs.size()) - 1, endOf(*docs.last().doc)};
}

RowLayout::Selection RowLayout::wordAt(const TextSpot &spot) const
{
    const QList<PlacedDocument> docs = selectableDocuments();
    // An index that fits no document gives an empty selection at the same spot.
    if (spot.doc < 0 || spot.doc >= docs.size())
        return {spot, spot};
    QTextCursor cursor(docs[spot.doc].doc.get());
    // QTextCursor ignores a position outside its document and would stay at the start, so an old
    // position is clamped first.
    cursor.setPosition(std::clamp(spot.pos, 0, endOf(*docs[spot.doc].doc)));
    cursor.select(QTextCursor::WordUnderCursor);
    return {{spot.doc, cursor.selectionStart()}, {spot.doc, cursor.selectionEnd()}};
}

RowLayout::Selection RowLayout::paragraphAt(const TextSpot &spot) const
{
    const QList<PlacedDocument> docs = selectableDocuments();
    if (spot.doc < 0 || spot.doc >= docs.size())
        return {spot, spot};
    const QTextBlock block = docs[spot.doc].doc->findBlock(std::clamp(spot.pos, 0, endOf(*docs[spot.doc].doc)));
    // A block's length includes its paragraph mark, which is left out here. In "ab" followed by
    // "cde" on the next line, position 4 lies in the block at 3 with length 4, so the result runs
    // from 3 to 6.
    return {{spot.doc, block.position()}, {spot.doc, block.position() + std::max(0, block.length() - 1)}};
}

std::pair<int, int> RowLayout::selectedRange(const Selection &selection, int doc) const
{
    const QList<PlacedDocument> docs = selectableDocuments();
    // from() and to() put the ends in order, so a drag upwards gives the same range as one
    // downwards.
    const TextSpot from = selection.from(), to = selection.to();
    if (doc < 0 || doc >= docs.size() || doc < from.doc || doc > to.doc)
        return {0, 0};
    const int end = endOf(*docs[doc].doc);
    // Documents between the two ends are covered whole. From place 4 in document 0 to place 3 in
    // document 2, the ranges are 4 to its end, 0 to its end, and 0 to 3.
    const int start = doc == from.doc ? std::min(from.pos, end) : 0;
    const int stop = doc == to.doc ? std::min(to.pos, end) : end;
    return {start, std::max(start, stop)};
}

QString RowLayout::selectedText(const Selection &selection) const
{
    const QList<PlacedDocument> docs = selectableDocuments();
    const TextSpot from = selection.from(), to = selection.to();
    QStringList parts;
    for (int i = std::max(0, from.doc); i <= to.doc && i < docs.size(); ++i) {
        const auto [start, stop] = selectedRange(selection, i);
        // A document the selection only touches at one of its ends gives no line.
        if (start == stop && from.doc != to.doc)
            continue;
        QTextCursor cursor(docs[i].doc.get());
        cursor.setPosition(start);
        cursor.setPosition(stop, QTextCursor::KeepAnchor);
        parts.append(cursor.selection().toPlainText());
    }
    return parts.join(QLatin1Char('\n'));
}
