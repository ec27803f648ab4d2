#pragma once

#include "ui/team/rows/RowLayout.h"

#include <memory>

struct RowContext;

// The room for the approval card at the end; the card is a widget the view places over it.
std::unique_ptr<RowLayout> layoutApprovalRow(const RowContext &ctx);
// The card's width in a column of `width`.
int approvalCardWidth(int width);
