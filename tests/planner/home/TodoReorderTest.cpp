/*
 * Checks the row arithmetic of dragging a to-do: the pointer offset becomes whole row steps, the
 * steps give a target among the open rows, and the target decides which rows make room. An empty
 * optional for the dragged row or the target means that nothing moves.
 */
#include "planner/home/TodoReorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr qreal kPitch = 27;

TEST(TodoReorder, StepsRoundHalvesAwayFromZero)
{
    struct Case
    {
        qreal offset;
        int steps;
    };
    // Half a row is 13.5 here, so 13.49 gives 0 steps and 13.5 gives 1; 40.5 is 1.5 rows and gives
    // 2.
    const Case cases[] = {{0, 0}, {13, 0}, {13.49, 0}, {13.5, 1}, {30, 1}, {40.49, 1}, {40.5, 2},
                          {-13, 0}, {-13.5, -1}, {-40.5, -2}, {270, 10}};
    for (const Case &c : cases)
        EXPECT_EQ(todoDragSteps(c.offset, kPitch), c.steps) << c.offset;
    EXPECT_EQ(todoDragSteps(50, 0), 0) << "no pitch, no steps";
}

TEST(TodoReorder, TargetStaysAmongTheOpenRows)
{
    struct Case
    {
        const char *what;
        std::optional<int> dragged;
        int steps;
        int open;
        std::optional<int> target;
    };
    // The target is held within 0 and open - 1: row 2 moved by 5 would be 7, but with 3 open rows
    // it stays 2.
    const Case cases[] = {
        {"no drag", std::nullopt, 2, 3, std::nullopt},
        {"one down", 0, 1, 3, 1},
        {"first row up stays first", 0, -4, 3, 0},
        {"last open row down stays last, above the done ones", 2, 5, 3, 2},
        {"middle up", 2, -1, 4, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(todoDragTarget(c.dragged, c.steps, c.open), c.target) << c.what;
}

TEST(TodoReorder, RowsBetweenOldAndNewPlaceSlideOver)
{
    // A, B, C: dragging A down one step slides B up a row and keeps C.
    std::vector<qreal> shifts;
    for (int row = 0; row < 3; ++row)
        shifts.push_back(todoRowShift(row, 0, todoDragTarget(0, todoDragSteps(30, kPitch), 3), kPitch));
    EXPECT_EQ(shifts, (std::vector<qreal>{0, -kPitch, 0}));

    // Dragging D (3) up to 1 pushes B and C down; A stays.
    shifts.clear();
    for (int row = 0; row < 4; ++row)
        shifts.push_back(todoRowShift(row, 3, 1, kPitch));
    // The dragged row itself gets no shift here, only the rows it passes.
    EXPECT_EQ(shifts, (std::vector<qreal>{0, kPitch, kPitch, 0}));

    EXPECT_EQ(todoRowShift(1, std::nullopt, 1, kPitch), 0);
    EXPECT_EQ(todoRowShift(1, 0, std::nullopt, kPitch), 0);
}

TEST(TodoReorder, DropPositionIsClampedAndZeroWithNothingOpen)
{
    // With 3 open rows the result stays within 0 and 2.
    EXPECT_EQ(todoDropPosition(0, 1, 3), 1);
    EXPECT_EQ(todoDropPosition(0, 0, 3), 0);
    EXPECT_EQ(todoDropPosition(2, 3, 3), 2);
    EXPECT_EQ(todoDropPosition(1, -5, 3), 0);
    EXPECT_EQ(todoDropPosition(0, 2, 0), 0);
}

} // namespace
