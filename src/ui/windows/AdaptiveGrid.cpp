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
        cell->deleteLater();
    }
    m_cells.clear();
    updateGeometry();
}

int AdaptiveGrid::columnsFor(int width) const
{
    return std::max(1, (width + m_spacing) / (m_minimum + m_spacing));
}

int AdaptiveGrid::columns() const
{
    return columnsFor(width());
}

int AdaptiveGrid::heightForWidth(int width) const
{
    const int columns = columnsFor(width);
    int height = 0;
    for (int start = 0; start < m_cells.size(); start += columns) {
        int row = 0;
        for (int i = start; i < std::min<qsizetype>(start + columns, m_cells.size()); ++i)
            row = std::max(row, m_cells[i]->sizeHint().height());
        height += row + (start > 0 ? m_spacing : 0);
    }
    return height;
}

QSize AdaptiveGrid::sizeHint() const
{
    const int w = std::max(width(), m_minimum);
    return {w, heightForWidth(w)};
}

QSize AdaptiveGrid::minimumSizeHint() const
{
    return {m_minimum, heightForWidth(m_minimum)};
}

void AdaptiveGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void AdaptiveGrid::place()
{
    const int columns = columnsFor(width());
    const int cellWidth = (width() - m_spacing * (columns - 1)) / columns;
    int y = 0;
    for (int start = 0; start < m_cells.size(); start += columns) {
        int row = 0;
        const int end = int(std::min<qsizetype>(start + columns, m_cells.size()));
        for (int i = start; i < end; ++i)
            row = std::max(row, m_cells[i]->sizeHint().height());
        for (int i = start; i < end; ++i)
            m_cells[i]->setGeometry((i - start) * (cellWidth + m_spacing), y, cellWidth, row);
        y += row + m_spacing;
    }
    if (heightForWidth(width()) != height())
        updateGeometry();
}
