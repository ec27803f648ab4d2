/*
 * Checks how a row layout takes in another part, turns selection spots into text, and maps points
 * to text places. The fixtures build layouts from real text documents set in a theme font and
 * fitted to a width, and the tests compare rectangles, stream numbers and strings. A text spot is
 * a pair: an index among the selectable documents, then a character position in that document.
 * Expected positions are therefore tied to the exact fixture strings, and changing a word there
 * shifts the numbers in the tables.
 */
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
    // Besides its item, the document brings a hit area at its own origin, ahead of the copy area
    // appended below. One part thus holds two items and two hits, and two parts give the four of
    // each that the placing test counts.
    out.addDoc(QPointF(2, 3), doc, Qt::white, RowLayout::Streams);
    RowLayout::Hit hit;
    hit.rect = QRectF(1, 1, 4, 4);
    hit.action = RowLayout::Action::copy;
    out.hits.append(hit);
    // Each part uses this same key, so placing a second one shows whose rectangle the row keeps.
    out.spots.insert(QStringLiteral("picture:0"), QRectF(5, 5, 2, 2));
    out.sources.insert(text + QStringLiteral(".png"));
    return out;
}

TEST(RowLayoutTest, APlacedPartMovesEverythingAndNumbersItsStreamsAfterTheRows)
{
    RowLayout row = part(QStringLiteral("first"));
    const RowLayout second = part(QStringLiteral("second words"));
    const QPointF shift(100, 40);
    // Placing appends, so indices 0 and 1 stay the row's own and 2 and 3 are the part's. The
    // document at (2, 3) lands on (102, 43).
    row.place(second, shift);

    ASSERT_EQ(row.items.size(), 4);
    EXPECT_EQ(row.items[2].path.boundingRect(), QRectF(100, 40, 10, 10)) << "paths move with their rectangles";
    EXPECT_EQ(row.items[2].rect, QRectF(100, 40, 10, 10));
    EXPECT_EQ(row.items[3].rect.topLeft(), QPointF(102, 43));
    EXPECT_EQ(row.items[1].stream, 0);
    EXPECT_EQ(row.items[3].stream, 1) << "the part's stream comes after the row's own";
    // The counts are text lengths: "first" has 5 characters, "second words" 12.
    EXPECT_EQ(row.streamCounts, (QList<int>{5, 12}));
    EXPECT_EQ(row.texts, (QStringList{QStringLiteral("first"), QStringLiteral("second words")}));
    EXPECT_EQ(row.sources, (QSet<QString>{QStringLiteral("first.png"), QStringLiteral("second words.png")}));
    ASSERT_EQ(row.hits.size(), 4);
    EXPECT_EQ(row.hits[2].rect.topLeft(), QPointF(102, 43)) << "the document's links move too";
    EXPECT_EQ(row.hits[3].rect, QRectF(101, 41, 4, 4));
    EXPECT_EQ(row.spots.value(QStringLiteral("picture:0")), QRectF(5, 5, 2, 2)) << "spots stay until placed";

    // Under the shared key the part's spot now replaces the row's: (5, 5) plus the shift gives
    // (105, 45).
    row.placeSpots(second, shift);
    EXPECT_EQ(row.spots.value(QStringLiteral("picture:0")), QRectF(105, 45, 2, 2));

    const QList<RowLayout::PlacedDocument> docs = row.documents();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[1].doc->toPlainText(), QStringLiteral("second words"));
    EXPECT_EQ(docs[1].rect, row.items[3].rect);
}

// Two selectable documents with one the person cannot select between them.
struct SelectableRow
{
    RowLayout row;
    SelectableRow()
    {
        add(QStringLiteral("first line\nsecond line"), 0, RowLayout::Selectable);
        add(QStringLiteral("not mine"), 60, 0);
        // Third document added, but number 1 in a text spot, because the unselectable one is not
        // numbered.
        add(QStringLiteral("code here"), 100, RowLayout::Selectable | RowLayout::Streams);
    }
    void add(const QString &text, qreal y, int flags)
    {
        auto doc = RowText::plainDoc(text, Theme::font(12));
        RowText::fit(*doc, 300);
        row.addDoc(QPointF(10, y), doc, Qt::white, flags);
    }
};

TEST(RowLayoutTest, ASelectionTakesTheSelectableDocumentsInOrderOneLineEach)
{
    const SelectableRow s;
    ASSERT_EQ(s.row.selectableDocuments().size(), 2);
    EXPECT_EQ(s.row.selectableDocuments()[1].doc->toPlainText(), QStringLiteral("code here"));
    EXPECT_EQ(s.row.streamCounts, QList<int>{9}) << "only the streaming document counts";
    // In the first document "first line" fills 0 to 10, the line break sits at 10, "second line"
    // starts at 11 and the text ends at 22. A document that contributes no characters adds no line
    // break either, and places past the end are cut back to it.
    const struct
    {
        const char *what;
        RowLayout::Selection selection;
        QString text;
    } cases[] = {
        {"inside one line", {{0, 6}, {0, 10}}, "line"},
        {"across two documents", {{0, 11}, {1, 4}}, "second line\ncode"},
        {"backwards", {{1, 4}, {0, 11}}, "second line\ncode"},
        {"across a paragraph", {{0, 6}, {0, 17}}, "line\nsecond"},
        {"from the very end of the first", {{0, 22}, {1, 4}}, "code"},
        {"up to the very start of the second", {{0, 6}, {1, 0}}, "line\nsecond line"},
        {"nothing", {{0, 3}, {0, 3}}, ""},
        {"past the end of a document that shrank", {{1, 5}, {1, 99}}, "here"},
        {"past the last document", {{1, 5}, {4, 2}}, "here"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s.row.selectedText(c.selection), c.text) << c.what;
    // The range is per document: the first is taken from 11 to its end at 22, the second from 0 to
    // 4.
    EXPECT_EQ(s.row.selectedRange({{0, 11}, {1, 4}}, 0), std::make_pair(11, 22));
    EXPECT_EQ(s.row.selectedRange({{0, 11}, {1, 4}}, 1), std::make_pair(0, 4));
    EXPECT_EQ(s.row.selectedRange({{1, 1}, {1, 4}}, 0), std::make_pair(0, 0)) << "a document outside the selection";
}

TEST(RowLayoutTest, WordsAndParagraphsAroundAPlace)
{
    const SelectableRow s;
    const struct
    {
        // Places inside a word: 13 is two characters into "second", which starts at 11. The
        // paragraph stops at the line break.
        RowLayout::TextSpot spot;
        QString word;
        QString paragraph;
    } cases[] = {
        {{0, 13}, "second", "second line"},
        {{0, 2}, "first", "first line"},
        {{1, 7}, "here", "code here"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(s.row.selectedText(s.row.wordAt(c.spot)), c.word) << c.word.toStdString();
        EXPECT_EQ(s.row.selectedText(s.row.paragraphAt(c.spot)), c.paragraph) << c.word.toStdString();
    }
}

TEST(RowLayoutTest, TheNearestTextPlaceAndWhereAPressStartsASelection)
{
    SelectableRow s;
    // The 3 pixel insets from the top and bottom of this rectangle pick its first and second line.
    // The right-hand case expects 10, the place before the line break, which holds only while
    // "first line" fits the width unwrapped.
    const QRectF first = s.row.selectableDocuments()[0].rect;
    const QRectF code = s.row.selectableDocuments()[1].rect;
    using Spot = RowLayout::TextSpot;
    const struct
    {
        const char *what;
        QPointF point;
        Spot spot;
    } cases[] = {
        {"above everything: the start", {40, -30}, {0, 0}},
        {"below everything: the end", {40, 500}, {1, 9}},
        {"over the text nobody selects, before the next", {40, 65}, {1, 0}},
        {"left of a line: its start", {-50, first.top() + 3}, {0, 0}},
        {"right of a line: its end", {900, first.top() + 3}, {0, 10}},
        {"right of the second line", {900, first.bottom() - 3}, {0, 22}},
        {"left of the code", {0, code.center().y()}, {1, 0}},
    };
    for (const auto &c : cases) {
        const auto spot = s.row.nearestText(c.point);
        // Stops the test before an empty result is dereferenced below.
        ASSERT_TRUE(spot.has_value()) << c.what;
        EXPECT_EQ(spot->doc, c.spot.doc) << c.what;
        EXPECT_EQ(spot->pos, c.spot.pos) << c.what;
    }

    // Without a bubble a press starts a selection on the selectable text only.
    EXPECT_TRUE(s.row.startsSelection(first.center()));
    EXPECT_FALSE(s.row.startsSelection(QPointF(40, 65)));
    // The documents begin at x = 10, so x = 5 is beside the text.
    EXPECT_FALSE(s.row.startsSelection(QPointF(5, first.center().y())));
    // With one, anywhere on it.
    s.row.spots.insert(QStringLiteral("bubble"), QRectF(0, -7, 400, 140));
    EXPECT_TRUE(s.row.startsSelection(QPointF(5, 65)));
    // The bubble spans x from 0 to 400, so 405 lies just outside it.
    EXPECT_FALSE(s.row.startsSelection(QPointF(405, 65)));

    // This document streams but is not selectable, so even a point on its text finds no place.
    const RowLayout none = part(QStringLiteral("words"));
    EXPECT_FALSE(none.nearestText(QPointF(3, 5)).has_value()) << "a row without selectable text";
    EXPECT_FALSE(none.startsSelection(QPointF(3, 5)));
}

} // namespace
