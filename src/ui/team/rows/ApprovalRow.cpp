/*
 * Reserves height for the approval card, plus 6, or just the 6 when there is no card.
 */
#include "ui/team/rows/ApprovalRow.h"

#include "ui/controls/ApprovalCard.h"
#include "ui/team/rows/RowContext.h"

#include <algorithm>

int approvalCardWidth(int width)
{
    // A width of 300 gives 264; from 456 up it stays 420.
    return std::min(420, width - 36);
}

std::unique_ptr<RowLayout> layoutApprovalRow(const RowContext &ctx)
{
    auto layout = std::make_unique<RowLayout>();
    layout->height = (ctx.card ? ctx.card->heightForWidth(approvalCardWidth(ctx.width)) : 0) + 6;
    return layout;
}
