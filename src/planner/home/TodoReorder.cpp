/*
 * Turns the drag of a to-do row into whole steps, a target within the open rows and the shift of
 * the other rows.
 */
#include "planner/home/TodoReorder.h"

#include <algorithm>
#include <cmath>

int todoDragSteps(qreal offset, qreal pitch)
{
    // Written as a negation so that a NaN pitch is refused along with zero and negative ones.
    if (!(pitch > 0) || !std::isfinite(offset))
        return 0;
    return static_cast<int>(std::round(offset / pitch));
}

std::optional<int> todoDragTarget(std::optional<int> dragged, int steps, int openCount)
{
    if (!dragged)
        return std::nullopt;
    return std::min(std::max(*dragged + steps, 0), std::max(openCount - 1, 0));
}

qreal todoRowShift(int row, std::optional<int> dragged, std::optional<int> target, qreal pitch)
{
    if (!dragged || !target || row == *dragged)
        return 0;
    // Dragging row 1 to 3 moves rows 2 and 3 up; dragging 3 to 1 moves rows 1 and 2 down.
    if (*dragged < row && row <= *target)
        return -pitch;
    if (*target <= row && row < *dragged)
        return pitch;
    return 0;
}

int todoDropPosition(int position, int steps, int openCount)
{
    return std::min(std::max(position + steps, 0), std::max(openCount - 1, 0));
}
