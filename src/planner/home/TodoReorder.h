#pragma once

#include <QtGlobal>

#include <optional>

// The steps of dragging a to-do row up or down the card. Positions count rows of the visible
// list; the open to-dos come first there, so a position below the open count is also a
// position among the open to-dos.

// Whole rows moved: the offset over the pitch, halves rounded away from zero.
int todoDragSteps(qreal offset, qreal pitch);
// Where the dragged row would land: its position plus the steps, kept within the open rows.
// Nothing without a dragged row.
std::optional<int> todoDragTarget(std::optional<int> dragged, int steps, int openCount);
// How far a row that is not dragged slides to open the gap at the target.
qreal todoRowShift(int row, std::optional<int> dragged, std::optional<int> target, qreal pitch);
// The place a released row goes to; 0 when no to-do is open any more.
int todoDropPosition(int position, int steps, int openCount);
