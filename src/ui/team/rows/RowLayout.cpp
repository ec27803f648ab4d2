#include "ui/team/rows/RowLayout.h"

#include <QTextDocument>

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

int RowLayout::addDoc(const QPointF &at, std::shared_ptr<QTextDocument> doc, const QColor &color, bool streams)
{
    Item item;
    item.type = Item::Doc;
    item.rect = QRectF(at, QSizeF(doc->textWidth(), doc->size().height()));
    item.doc = doc;
    item.color = color;
    if (streams) {
        item.stream = int(streamCounts.size());
        streamCounts.append(doc->characterCount() - 1);
    }
    texts.append(doc->toPlainText());
    Hit hit;
    hit.rect = item.rect;
    hit.doc = doc;
    hits.append(hit);
    items.append(item);
    return item.stream;
}

void RowLayout::place(const RowLayout &part, const QPointF &shift)
{
    const int streamsBefore = int(streamCounts.size());
    for (Item item : part.items) {
        item.rect.translate(shift);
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
