/*
 * Arranges child widgets in equal columns and tells the surrounding layout how tall the result is.
 * The width decides the column count, that decides the cell width, and the cells' heights at that
 * width decide each row. Measuring in heightForWidth and positioning in place share these helpers,
 * so both must keep using them to agree.
 */
#include "ui/windows/AdaptiveGrid.h"

#include <algorithm>

AdaptiveGrid::AdaptiveGrid(int minimumColumnWidth, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_minimum(minimumColumnWidth)
    , m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AdaptiveGrid::addCell(QWidget *cell)
{
    // The grid now owns the cell. Changing the parent hides a widget, hence the show() below.
    cell->setParent(this);
    m_cells.append(cell);
    cell->show();
    updateGeometry();
    place();
}

void AdaptiveGrid::clear()
{
    for (QWidget *cell : std::as_const(m_cells)) {
        cell->hide();
        // Deferred, so a cell whose own signal led to the clearing is not destroyed while it still
        // runs.
        cell->deleteLater();
    }
    m_cells.clear();
    updateGeometry();
}

int AdaptiveGrid::columnsFor(int width) const
{
    // n columns need n minimums and n - 1 gaps; adding one gap to the width makes that a plain
    // division. With a minimum of 200 and spacing of 10, 620 gives 630 / 210 = 3 and 619 gives 2.
    // The two values must not add up to zero.
    return std::max(1, (width + m_spacing) / (m_minimum + m_spacing));
}

int AdaptiveGrid::columns() const
{
    return columnsFor(width());
}

int AdaptiveGrid::cellWidthFor(int width) const
{
    const int columns = columnsFor(width);
    // At 619 with two columns: (619 - 10) / 2 = 304, and the odd pixel stays free on the right.
    return std::max(1, (width - m_spacing * (columns - 1)) / columns);
}

int AdaptiveGrid::rowHeight(int start, int columns, int cellWidth) const
{
    int row = 0;
    for (int i = start; i < std::min<qsizetype>(start + columns, m_cells.size()); ++i) {
        const QWidget *cell = m_cells[i];
        const int wanted = cell->hasHeightForWidth() ? cell->heightForWidth(cellWidth) : cell->sizeHint().height();
        // The tallest cell sets the row, and place stretches the others to it.
        row = std::max({row, wanted, cell->minimumHeight()});
    }
    return row;
}

int AdaptiveGrid::heightForWidth(int width) const
{
    const int columns = columnsFor(width);
    const int cellWidth = cellWidthFor(width);
    int height = 0;
    for (int start = 0; start < m_cells.size(); start += columns)
        height += rowHeight(start, columns, cellWidth) + (start > 0 ? m_spacing : 0);
    return height;
}

QSize AdaptiveGrid::sizeHint() const
{
    const int w = std::max(width(), m_minimum);
    return {w, heightForWidth(w)};
}

QSize AdaptiveGrid::minimumSizeHint() const
{
    return {m_minimum, 0};
}

void AdaptiveGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void AdaptiveGrid::place()
{
    const int columns = columnsFor(width());
    const int cellWidth = cellWidthFor(width());
    int y = 0;
    for (int start = 0; start < m_cells.size(); start += columns) {
        const int row = rowHeight(start, columns, cellWidth);
        const int end = int(std::min<qsizetype>(start + columns, m_cells.size()));
        for (int i = start; i < end; ++i)
            m_cells[i]->setGeometry((i - start) * (cellWidth + m_spacing), y, cellWidth, row);
        y += row + m_spacing;
    }
    // The surrounding layout gives the grid the height its rows need at this width.
    const int needed = heightForWidth(width());
    // Setting the height can cause a resize, which calls place again; the comparison ends that
    // cycle once the height fits.
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}
