#pragma once

#include <QWidget>

// Cells laid out in as many equal columns as fit at a minimum width, row by row.
class AdaptiveGrid final : public QWidget
{
    Q_OBJECT

public:
    AdaptiveGrid(int minimumColumnWidth, int spacing, QWidget *parent = nullptr);

    void addCell(QWidget *cell);
    void clear();
    QList<QWidget *> cells() const { return m_cells; }
    int columns() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int columnsFor(int width) const;
    int cellWidthFor(int width) const;
    int rowHeight(int start, int columns, int cellWidth) const;
    void place();

    int m_minimum;
    int m_spacing;
    QList<QWidget *> m_cells;
};
