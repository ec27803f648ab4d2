/*
 * Sizes and places layout items in wrapped rows, leaving the row breaking to flowSize and
 * flowRows. The height, the hint and the placement start from the same itemSizes() list and
 * spacing, so the height reported for a width belongs to the rows that setGeometry() builds.
 */
#include "ui/controls/FlowLayout.h"

#include "planner/home/FlowRows.h"

#include <QWidget>

#include <cmath>

FlowLayout::FlowLayout(qreal spacing, QWidget *parent)
    : ItemListLayout(parent)
    , m_spacing(spacing)
{
}

QList<QSizeF> FlowLayout::itemSizes() const
{
    // An empty item keeps a 0 by 0 entry, because setGeometry() uses one index for both this list
    // and items().
    QList<QSizeF> sizes;
    for (QLayoutItem *item : items())
        sizes.append(item->isEmpty() ? QSizeF(0, 0) : QSizeF(item->sizeHint()));
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const qreal inner = width - m.left() - m.right();
    // Rounded up so a fraction of a point is not cut off: a flow height of 40.2 with margins of 4
    // and 4 gives 49.
    return static_cast<int>(std::ceil(flowSize(itemSizes(), inner, m_spacing).height())) + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    const QSizeF size = flowSize(itemSizes(), std::nullopt, m_spacing);
    return QSize(static_cast<int>(std::ceil(size.width())) + m.left() + m.right(),
                 static_cast<int>(std::ceil(size.height())) + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const
{
    // Any width works: a row that does not fit wraps, and a child wider than the width sits
    // alone at full size.
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const QList<QSizeF> sizes = itemSizes();
    qreal y = inner.top();
    for (const FlowRow &row : flowRows(sizes, inner.width(), m_spacing)) {
        qreal x = inner.left();
        for (const int index : row.indices) {
            const QSizeF size = sizes.at(index);
            items().at(index)->setGeometry(QRect(QPoint(qRound(x), qRound(y)), size.toSize()));
            // The position stays fractional and is rounded only on placing, so errors do not add
            // up: widths of 10 with spacing 4.4 start at 0, 14 and 29.
            x += size.width() + m_spacing;
        }
        y += row.height + m_spacing;
    }
}
