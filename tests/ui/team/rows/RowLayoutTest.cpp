#include "ui/team/rows/RowLayout.h"

#include "look/Theme.h"
#include "ui/team/rows/RowText.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// A part with a streaming document, a fill, a click area and a spot, laid out at its origin.
RowLayout part(const QString &text)
{
    RowLayout out;
    RowLayout::Item fill;
    QPainterPath path;
    path.addRect(QRectF(0, 0, 10, 10));
    fill.path = path;
    fill.rect = path.boundingRect();
    out.add(fill);
    auto doc = RowText::plainDoc(text, Theme::font(12));
    RowText::fit(*doc, 200);
    out.addDoc(QPointF(2, 3), doc, Qt::white, true);
    RowLayout::Hit hit;
    hit.rect = QRectF(1, 1, 4, 4);
    hit.action = RowLayout::Action::copy;
    out.hits.append(hit);
    out.spots.insert(QStringLiteral("picture:0"), QRectF(5, 5, 2, 2));
    out.sources.insert(text + QStringLiteral(".png"));
    return out;
}

TEST(RowLayoutTest, APlacedPartMovesEverythingAndNumbersItsStreamsAfterTheRows)
{
    RowLayout row = part(QStringLiteral("first"));
    const RowLayout second = part(QStringLiteral("second words"));
    const QPointF shift(100, 40);
    row.place(second, shift);

    ASSERT_EQ(row.items.size(), 4);
    EXPECT_EQ(row.items[2].path.boundingRect(), QRectF(100, 40, 10, 10)) << "paths move with their rectangles";
    EXPECT_EQ(row.items[2].rect, QRectF(100, 40, 10, 10));
    EXPECT_EQ(row.items[3].rect.topLeft(), QPointF(102, 43));
    EXPECT_EQ(row.items[1].stream, 0);
    EXPECT_EQ(row.items[3].stream, 1) << "the part's stream comes after the row's own";
    EXPECT_EQ(row.streamCounts, (QList<int>{5, 12}));
    EXPECT_EQ(row.texts, (QStringList{QStringLiteral("first"), QStringLiteral("second words")}));
    EXPECT_EQ(row.sources, (QSet<QString>{QStringLiteral("first.png"), QStringLiteral("second words.png")}));
    ASSERT_EQ(row.hits.size(), 4);
    EXPECT_EQ(row.hits[2].rect.topLeft(), QPointF(102, 43)) << "the document's links move too";
    EXPECT_EQ(row.hits[3].rect, QRectF(101, 41, 4, 4));
    EXPECT_EQ(row.spots.value(QStringLiteral("picture:0")), QRectF(5, 5, 2, 2)) << "spots stay until placed";

    row.placeSpots(second, shift);
    EXPECT_EQ(row.spots.value(QStringLiteral("picture:0")), QRectF(105, 45, 2, 2));

    const QList<RowLayout::PlacedDocument> docs = row.documents();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[1].doc->toPlainText(), QStringLiteral("second words"));
    EXPECT_EQ(docs[1].rect, row.items[3].rect);
}

} // namespace
