/*
 * Tests the layout that places children left to right and wraps to a new row when the next one
 * does not fit. One function breaks sizes into rows of indices, the other gives the overall size.
 */
#include "planner/home/FlowRows.h"

#include <gtest/gtest.h>

namespace {

TEST(FlowRows, BreaksIntoRowsThatFit)
{
    struct Case
    {
        const char *what;
        QList<QSizeF> sizes;
        qreal maxWidth;
        QList<QList<int>> rows;
    };
    // Spacing counts between children only. Two 100s take 208 and a third would need 316, more
    // than 300; 146 + 8 + 146 is exactly 300 and fits.
    const Case cases[] = {
        {"no children: one empty row", {}, 300, {{}}},
        {"two of three 100s share 300 with spacing 8", {{100, 30}, {100, 30}, {100, 30}}, 300, {{0, 1}, {2}}},
        {"an exact fit still fits", {{146, 30}, {146, 30}}, 300, {{0, 1}}},
        {"a wide child sits alone at full size", {{400, 30}, {50, 30}}, 300, {{0}, {1}}},
        {"a wide child after others starts its own row", {{50, 30}, {400, 30}, {50, 30}}, 300, {{0}, {1}, {2}}},
        {"a wider offer needs fewer rows", {{100, 30}, {100, 30}, {100, 30}}, 400, {{0, 1, 2}}},
    };
    for (const Case &c : cases) {
        QList<QList<int>> rows;
        for (const FlowRow &row : flowRows(c.sizes, c.maxWidth, 8))
            rows.append(row.indices);
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

TEST(FlowRows, RowWidthsHeightsAndTheFlowSize)
{
    const QList<QSizeF> chips{{100, 30}, {100, 20}, {100, 28}};
    const QList<FlowRow> rows = flowRows(chips, 300, 8);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).width, 208);
    EXPECT_EQ(rows.at(0).height, 30) << "a row is as tall as its tallest child";
    EXPECT_EQ(rows.at(1).height, 28);
    EXPECT_EQ(flowSize(chips, 300, 8), QSizeF(300, 30 + 8 + 28));
    // Without a limit nothing wraps: three 100s and two gaps of 8 make 316.
    EXPECT_EQ(flowSize(chips, std::nullopt, 8), QSizeF(316, 30)) << "unlimited: one row, its width";

    // No children means no height, although the row breaker still returns one empty row.
    EXPECT_EQ(flowSize({}, std::nullopt, 8), QSizeF(0, 0));
    EXPECT_EQ(flowSize({}, 250, 8), QSizeF(250, 0));
    EXPECT_EQ(flowSize({{400, 30}}, 300, 8), QSizeF(300, 30)) << "the proposed width, not the child's";
}

} // namespace
