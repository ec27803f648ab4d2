/*
 * Fills rows greedily from left to right and derives the flow's size from those same rows, so the
 * size fits the breaks at that width.
 */
#include "planner/home/FlowRows.h"

#include <algorithm>
#include <limits>

QList<FlowRow> flowRows(const QList<QSizeF> &sizes, qreal maxWidth, qreal spacing)
{
    // There is at least one row, even without items, so last() is valid and the count of gaps in
    // flowSize is never negative.
    QList<FlowRow> rows{FlowRow{}};
    for (int i = 0; i < sizes.size(); ++i) {
        const QSizeF size = sizes.at(i);
        // With a maximum of 100 and spacing 10, widths 40, 40 and 30 give a row of 90; the third
        // would make it 130 and starts a new row.
        if (!rows.last().indices.isEmpty() && rows.last().width + spacing + size.width() > maxWidth)
            rows.append(FlowRow{});
        FlowRow &row = rows.last();
        row.width = row.indices.isEmpty() ? size.width() : row.width + spacing + size.width();
        row.height = std::max(row.height, size.height());
        row.indices.append(i);
    }
    return rows;
}

QSizeF flowSize(const QList<QSizeF> &sizes, std::optional<qreal> proposedWidth, qreal spacing)
{
    // Without a proposed width nothing exceeds the maximum, so all items share one row.
    const QList<FlowRow> rows
        = flowRows(sizes, proposedWidth.value_or(std::numeric_limits<qreal>::infinity()), spacing);
    qreal height = spacing * static_cast<qreal>(rows.size() - 1);
    qreal widest = 0;
    for (const FlowRow &row : rows) {
        height += row.height;
        widest = std::max(widest, row.width);
    }
    return {proposedWidth.value_or(widest), height};
}
