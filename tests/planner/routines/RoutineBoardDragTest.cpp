// Where a dragged routine card lands on the board, the marker and the ghost.

#include "planner/routines/RoutineBoardDrag.h"

#include "TestEnvironment.h"

namespace {

RoutineItem routine(const char *title, int week, QStringList done = {})
{
    return RoutineItem{QUuid::createUuid(), QString::fromLatin1(title), week, done, std::nullopt};
}

// Four columns 100 wide, 8 apart, from x = 0; cards 40 high and 4 apart from y = 30.
class RoutineBoardDragTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        a = routine("A", 1);
        b = routine("B", 1, {"2025-03"});
        c = routine("C", 1);
        d = routine("D", 2);
        all = {a, b, c, d};
        for (int week = 1; week <= 4; ++week)
            board.reportColumnFrame(week, column(week));
        int rowInWeek[5] = {};
        for (const RoutineItem &item : all)
            board.reportCardFrame(item.id, card(item.week, rowInWeek[item.week]++));
    }

    static QRectF column(int week) { return QRectF((week - 1) * 108.0, 0, 100, 300); }
    static QRectF card(int week, int row) { return QRectF((week - 1) * 108.0 + 8, 30 + row * 44.0, 84, 40); }

    // Grabs `item` at (10, 10) inside its card and moves the pointer to `to`.
    void dragTo(const RoutineItem &item, QPointF to)
    {
        const QPointF start = board.cardFrames().value(item.id).topLeft() + QPointF(10, 10);
        board.changed(item, start, start + QPointF(5, 0), QStringLiteral("2025-03"));
        board.changed(item, start, to, QStringLiteral("2025-03"));
    }

    RoutineItem a, b, c, d;
    QList<RoutineItem> all;
    RoutineBoardDrag board;
};

TEST_F(RoutineBoardDragTest, ADragNeedsFourPointsAndAReportedFrame)
{
    EXPECT_FALSE(RoutineBoardDrag::passesThreshold({10, 10}, {12, 12}));
    EXPECT_TRUE(RoutineBoardDrag::passesThreshold({10, 10}, {14, 10}));
    EXPECT_TRUE(RoutineBoardDrag::passesThreshold({10, 10}, {10, 6}));

    const RoutineItem unseen = routine("Unseen", 3);
    board.changed(unseen, {220, 40}, {230, 40}, QStringLiteral("2025-03"));
    EXPECT_FALSE(board.isDragging());
    EXPECT_FALSE(board.ended(all).has_value());

    // Once the frame is known the next movement starts the drag.
    board.reportCardFrame(unseen.id, QRectF(224, 30, 84, 40));
    board.changed(unseen, {230, 40}, {240, 45}, QStringLiteral("2025-03"));
    ASSERT_TRUE(board.isDragging());
    EXPECT_EQ(board.drag()->grab, QPointF(6, 10));
    EXPECT_EQ(board.drag()->size, QSizeF(84, 40));
    EXPECT_EQ(board.drag()->location, QPointF(240, 45));
}

TEST_F(RoutineBoardDragTest, TheGhostKeepsTheGrabSpotUnderThePointer)
{
    dragTo(b, {300, 200});
    ASSERT_TRUE(board.drag());
    EXPECT_TRUE(board.drag()->isDone);
    EXPECT_EQ(board.drag()->title, QStringLiteral("B"));
    EXPECT_EQ(*board.ghostFrame(), QRectF(290, 190, 84, 40));
    board.ended(all);
    EXPECT_FALSE(board.ghostFrame().has_value());
    EXPECT_FALSE(board.isDragging());
}

TEST_F(RoutineBoardDragTest, TheDropLandsInTheNearestColumnBeforeTheFirstCardBelowThePointer)
{
    struct Case { const char *what; QPointF at; RoutineDropTarget target; };
    const Case cases[] = {
        {"above the first card of week 1", {50, 35}, {1, 0}},
        {"below A's middle, above C's", {50, 80}, {1, 1}},      // B itself is not counted
        {"below the last card", {50, 290}, {1, 2}},
        {"empty week 3", {250, 100}, {3, 0}},
        {"below D in week 2", {150, 299}, {2, 1}},
        {"gap nearer week 1", {101, 50}, {1, 0}},                // 1 from week 1, 7 from week 2
        {"gap nearer week 2", {107, 50}, {2, 0}},
        {"far left", {-500, 1000}, {1, 2}},
        {"far right", {5000, -100}, {4, 0}},
        {"exact tie between week 1 and 2", {104, 50}, {1, 0}},
    };
    for (const Case &c : cases) {
        RoutineBoardDrag copy = board;
        const QPointF start = copy.cardFrames().value(b.id).topLeft() + QPointF(10, 10);
        copy.changed(b, start, c.at, QStringLiteral("2025-03"));
        EXPECT_EQ(copy.dropTarget(all), c.target) << c.what;
    }
}

TEST_F(RoutineBoardDragTest, DroppingAfterASmallMoveKeepsThePlace)
{
    // B is second in week 1; a little downward it is still above C's middle.
    dragTo(b, board.cardFrames().value(b.id).center() + QPointF(0, 12));
    EXPECT_EQ(board.ended(all), (RoutineDropTarget{1, 1}));
}

TEST_F(RoutineBoardDragTest, WithoutColumnsThereIsNoTargetAndNoMarker)
{
    RoutineBoardDrag bare;
    bare.reportCardFrame(a.id, card(1, 0));
    bare.changed(a, {20, 40}, {60, 80}, QStringLiteral("2025-03"));
    ASSERT_TRUE(bare.isDragging());
    EXPECT_FALSE(bare.dropTarget(all).has_value());
    EXPECT_FALSE(bare.insertionMarker(all).has_value());
    EXPECT_FALSE(bare.ended(all).has_value());
    EXPECT_FALSE(bare.isDragging());
}

TEST_F(RoutineBoardDragTest, TheMarkerSitsBeforeTheTargetCardAfterTheLastOrNearTheTop)
{
    struct Case { const char *what; const RoutineItem *dragged; QPointF at; double y; int week; };
    const Case cases[] = {
        // Before a card: 2.5 above it. C is the second of the others of week 1 (A, C) when B moves.
        {"before C", &b, {50, 80}, card(1, 2).top() - 2.5, 1},
        {"before A", &b, {50, 35}, card(1, 0).top() - 2.5, 1},
        // After the last: 2.5 under it.
        {"after C", &b, {50, 290}, card(1, 2).bottom() + 2.5, 1},
        {"after D", &a, {150, 290}, card(2, 0).bottom() + 2.5, 2},
        // An empty column: 32 under its top.
        {"empty week 4", &a, {380, 10}, column(4).top() + 32, 4},
    };
    for (const Case &c : cases) {
        RoutineBoardDrag copy = board;
        const QPointF start = copy.cardFrames().value(c.dragged->id).topLeft() + QPointF(10, 10);
        copy.changed(*c.dragged, start, c.at, QStringLiteral("2025-03"));
        const auto marker = copy.insertionMarker(all);
        ASSERT_TRUE(marker.has_value()) << c.what;
        EXPECT_DOUBLE_EQ(marker->center().y(), c.y) << c.what;
        EXPECT_DOUBLE_EQ(marker->left(), column(c.week).left() + 10) << c.what;
        EXPECT_DOUBLE_EQ(marker->width(), 80) << c.what;
        EXPECT_DOUBLE_EQ(marker->height(), 2) << c.what;
    }
}

TEST_F(RoutineBoardDragTest, CardsWithoutAFrameAreNotCounted)
{
    RoutineBoardDrag partial;
    for (int week = 1; week <= 4; ++week)
        partial.reportColumnFrame(week, column(week));
    partial.reportCardFrame(b.id, card(1, 1));
    partial.reportCardFrame(c.id, card(1, 2));
    // A has no frame: it neither counts nor anchors the marker.
    partial.changed(b, {20, 80}, {50, 290}, QStringLiteral("2025-03"));
    EXPECT_EQ(partial.dropTarget(all), (RoutineDropTarget{1, 1}));
    // Index 1 among the others (A, C) is C, so the marker stands before it.
    EXPECT_DOUBLE_EQ(partial.insertionMarker(all)->center().y(), card(1, 2).top() - 2.5);
    partial.changed(b, {20, 80}, {50, 35}, QStringLiteral("2025-03"));
    EXPECT_EQ(partial.dropTarget(all), (RoutineDropTarget{1, 0}));
    // Index 0 names A, whose frame is unknown: the marker falls back to after the last (C).
    EXPECT_DOUBLE_EQ(partial.insertionMarker(all)->center().y(), card(1, 2).bottom() + 2.5);
}

} // namespace
