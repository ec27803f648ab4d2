/*
 * Checks how the header's children are placed around a notch gap, without real widgets: each child
 * is a role with an ideal size and a smallest width. Tabs fill the lane left of the gap and then
 * the one right of it, the trailing view sits at the right edge, and the status view takes the
 * room left before it. Placements come back in the order of the children, so the indices that
 * split() gives serve for both lists.
 */
#include "notch/HeaderLayout.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

using Role = HeaderLayout::Role;
using Child = HeaderLayout::Child;

// The smallest width equals the ideal one: a tab is shown whole or not at all.
Child tab(double w, double h = 24)
{
    return {Role::tab, w, h, w};
}

Child status(double ideal, double minimum, double h = 22)
{
    return {Role::status, ideal, h, minimum};
}

Child trailing(double w, double h = 26)
{
    return {Role::trailing, w, h, w};
}

// Goes by the visible flag and puts the out-of-sight position in place of a hidden child's x, so
// one list tells both whether and where each child is placed.
QList<double> xs(const QList<HeaderLayout::Placement> &placements)
{
    QList<double> out;
    for (const auto &p : placements)
        out.append(p.visible ? p.x : HeaderLayout::outOfSightX);
    return out;
}

constexpr double kHidden = HeaderLayout::outOfSightX;

TEST(HeaderLayoutTest, TabsFillTheLanesInOrderAndTheRestGoOutOfSight)
{
    struct Case
    {
        const char *what;
        double gap;
        double width;
        QList<Child> children;
        QList<double> expectedX;
    };
    // With a gap of 212 the first lane ends at (692 - 212) / 2 = 240 and the second runs from 240
    // + 212 = 452 to 692 - 176 = 516. Tabs stand 2 apart: after a 200-point tab, one of 50 would
    // end at 252 and so moves to 452; the next, of 30, would end at 504 + 30 = 534 and is hidden,
    // though 202 + 30 fits the first lane.
    const Case cases[] = {
        {"no notch: one lane from 0 to W − 176 (516 at 692)", 0, 692,
         {tab(100), tab(100), tab(100), tab(100), tab(100), tab(100)},
         {0, 102, 204, 306, 408, kHidden}},
        {"a tab ending 0.5 past the lane end still fits", 0, 692,
         {tab(300), tab(214.5)}, {0, 302}},
        {"a tab ending more than 0.5 past the lane end does not", 0, 692,
         {tab(300), tab(214.6)}, {0, kHidden}},
        {"notch gap 212 at 692: lanes 0–240 and 452–516", 212, 692,
         {tab(100), tab(100), tab(60)}, {0, 102, 452}},
        {"later tabs stay in lane 2 even when they would fit lane 1", 212, 692,
         {tab(200), tab(50), tab(30)}, {0, 452, kHidden}},
        {"a tab too wide for any lane hides it and every later tab", 212, 692,
         {tab(80), tab(300), tab(10)}, {0, kHidden, kHidden}},
        {"without tabs nothing is placed but the ends", 0, 400, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const HeaderLayout layout(c.gap);
        const auto placements = layout.placeSubviews(c.width, 30, c.children);
        EXPECT_EQ(xs(placements), c.expectedX);
        for (const auto &p : placements) {
            if (p.visible) {
                EXPECT_FALSE(p.proposedWidth.has_value()) << "tabs take their ideal width";
                EXPECT_EQ(p.proposedHeight, 30);
            } else {
                EXPECT_EQ(p.proposedWidth, 0.0);
                EXPECT_EQ(p.proposedHeight, 0);
            }
        }
    }
}

TEST(HeaderLayoutTest, StatusViewTakesTheRoomLeftBeforeTheTrailingView)
{
    struct Case
    {
        const char *what;
        double gap;
        QList<Child> children;
        bool visible;
        double x;
        double width;
    };
    // W = 692 throughout; the trailing view starts at W minus its width, and the status view
    // ends 8 before it.
    const Case cases[] = {
        {"ideal width fits", 0, {tab(100), tab(100), status(80, 30), trailing(60)}, true, 544, 80},
        {"starts at least 8 after the last visible tab", 0,
         {tab(100), tab(100), tab(100), tab(100), tab(100), tab(100), status(200, 30), trailing(60)},
         true, 516, 108},
        {"narrowed down to its smallest width", 0,
         {tab(300), tab(200), status(200, 24), trailing(150)}, true, 510, 24},
        {"gone when even its smallest width does not fit", 0,
         {tab(300), tab(200), status(200, 25), trailing(150)}, false, 0, 0},
        {"left limit is lane 2's start with a notch", 212, {tab(100), status(400, 30), trailing(60)},
         true, 452, 172},
        {"without tabs it may start at 8", 0, {status(900, 30), trailing(60)}, true, 8, 616},
        {"without a trailing view it ends flush with the right edge", 0,
         {tab(100), status(80, 30)}, true, 612, 80},
    };
    // In the second row five tabs are visible and end at 508, so the status view may start at 516.
    // The trailing view starts at 632, so the status view must end at 624 and gets 108 of its
    // ideal 200. In the next two rows the room is 534 - 510 = 24, enough for a smallest width of
    // 24 but not of 25.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto placements = HeaderLayout(c.gap).placeSubviews(692, 30, c.children);
        const auto parts = HeaderLayout::split(c.children);
        // The index is dereferenced next, so a missing status view has to end the test here
        // instead of only being reported.
        ASSERT_TRUE(parts.status.has_value());
        const auto &s = placements[*parts.status];
        EXPECT_EQ(s.visible, c.visible);
        if (c.visible) {
            EXPECT_DOUBLE_EQ(s.x, c.x);
            ASSERT_TRUE(s.proposedWidth.has_value());
            EXPECT_DOUBLE_EQ(*s.proposedWidth, c.width);
        } else {
            EXPECT_EQ(s.x, kHidden);
            EXPECT_EQ(s.proposedWidth, 0.0);
        }
        if (parts.trailing) {
            const auto &t = placements[*parts.trailing];
            EXPECT_TRUE(t.visible);
            EXPECT_DOUBLE_EQ(t.x, 692 - c.children[*parts.trailing].idealWidth);
            EXPECT_FALSE(t.proposedWidth.has_value());
        }
    }
}

TEST(HeaderLayoutTest, IdealSizeWrapsTheTabsAndBothEnds)
{
    // Tabs totalling 300 with their spacing, status and trailing totalling 100 with theirs.
    const QList<Child> children = {tab(149, 24), tab(149, 24), status(46, 40, 22), trailing(46, 28)};
    // Tabs, a space of 8 and the ends give 300 + 8 + 100 = 408. With the notch both sides get the
    // width of the wider one: 212 + 2 × 300 = 812. The height is that of the tallest child, 28,
    // and a proposed size is taken as it is.
    EXPECT_EQ(HeaderLayout(0).sizeThatFits(std::nullopt, std::nullopt, children), QSizeF(408, 28));
    EXPECT_EQ(HeaderLayout(212).sizeThatFits(std::nullopt, std::nullopt, children), QSizeF(812, 28));
    EXPECT_EQ(HeaderLayout(212).sizeThatFits(500, 36, children), QSizeF(500, 36));
    EXPECT_EQ(HeaderLayout(0).sizeThatFits(std::nullopt, std::nullopt, {}), QSizeF(0, 0));
    // With a notch the wider side decides: the ends are wider than the tabs here.
    const QList<Child> wideEnds = {tab(50), status(120, 40), trailing(100)};
    // 228 is 120 + 8 + 100, against 50 for the tabs; the status view counts with its ideal width,
    // not its smallest.
    EXPECT_EQ(HeaderLayout(100).sizeThatFits(std::nullopt, 20, wideEnds).width(), 100 + 2 * 228);
}

TEST(HeaderLayoutTest, TotalWidthCountsOnlyPositiveWidths)
{
    EXPECT_EQ(HeaderLayout::totalWidth({}, 8), 0);
    EXPECT_EQ(HeaderLayout::totalWidth({0, -3}, 8), 0);
    EXPECT_EQ(HeaderLayout::totalWidth({40}, 8), 40);
    // The zero brings no spacing either: 40 + 8 + 60 = 108.
    EXPECT_EQ(HeaderLayout::totalWidth({40, 0, 60}, 8), 108);
    EXPECT_EQ(HeaderLayout::totalWidth({10, 20, 30}, 2), 64);
}

TEST(HeaderLayoutTest, ChildrenSplitByRoleAndTheLastStatusOrTrailingWins)
{
    const QList<Child> children = {tab(10), status(20, 5), tab(30), trailing(40), status(50, 5),
                                   trailing(60), tab(70)};
    const auto parts = HeaderLayout::split(children);
    EXPECT_EQ(parts.tabs, (QList<int>{0, 2, 6}));
    EXPECT_EQ(parts.status, 4);
    EXPECT_EQ(parts.trailing, 5);

    const auto placements = HeaderLayout(0).placeSubviews(692, 30, children);
    EXPECT_FALSE(placements[1].visible) << "a status view that lost to a later one is not placed";
    EXPECT_FALSE(placements[3].visible);
    EXPECT_TRUE(placements[4].visible);
    EXPECT_TRUE(placements[5].visible);
}

TEST(HeaderLayoutTest, RolesAreCarriedOnTheChildObjects)
{
    QObject plain, marked, other;
    EXPECT_EQ(HeaderLayout::roleOf(&plain), Role::tab);
    EXPECT_EQ(HeaderLayout::roleOf(nullptr), Role::tab);
    HeaderLayout::setRole(&marked, Role::status);
    HeaderLayout::setRole(&other, Role::trailing);
    EXPECT_EQ(HeaderLayout::roleOf(&marked), Role::status);
    EXPECT_EQ(HeaderLayout::roleOf(&other), Role::trailing);
    // Tab is also what an unmarked object gives, so this shows that a role once set can be taken
    // back.
    HeaderLayout::setRole(&other, Role::tab);
    EXPECT_EQ(HeaderLayout::roleOf(&other), Role::tab);
}

} // namespace
