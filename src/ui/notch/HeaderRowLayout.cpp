/*
 * Measures the layout's items, lets HeaderLayout work out the row from those numbers and carries
 * its placements back to the widgets. sizeHint() and setGeometry() both gather their input through
 * children(), so measuring and placing go by the same items. A placement is matched to its item by
 * index alone, so the two lists children() fills must stay in step.
 */
#include "ui/notch/HeaderRowLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

HeaderRowLayout::HeaderRowLayout(double gap, QWidget *parent)
    : ItemListLayout(parent)
    , m_layout(gap)
{
}

void HeaderRowLayout::setGap(double gap)
{
    if (gap == m_layout.gap())
        return;
    m_layout = HeaderLayout(gap);
    invalidate();
}

QList<HeaderLayout::Child> HeaderRowLayout::children(QList<QLayoutItem *> &items) const
{
    QList<HeaderLayout::Child> out;
    for (QLayoutItem *item : ItemListLayout::items()) {
        if (item->isEmpty())
            continue;
        HeaderLayout::Child child;
        child.role = HeaderLayout::roleOf(item->widget());
        const QSize ideal = item->sizeHint();
        child.idealWidth = ideal.width();
        child.idealHeight = ideal.height();
        child.minimumWidth = std::max(0, item->minimumSize().width());
        out.append(child);
        items.append(item);
    }
    return out;
}

QSize HeaderRowLayout::sizeHint() const
{
    QList<QLayoutItem *> items;
    const QSizeF size = m_layout.sizeThatFits(std::nullopt, std::nullopt, children(items));
    const QMargins m = contentsMargins();
    // Rounded up, since a row that needs 100.2 would be cut short at 100.
    return {int(std::ceil(size.width())) + m.left() + m.right(),
            int(std::ceil(size.height())) + m.top() + m.bottom()};
}

QSize HeaderRowLayout::minimumSize() const
{
    // The width asks for the margins alone, so the row can be squeezed below what its buttons
    // need; placements then come back as not visible. The height does not give way.
    const QMargins m = contentsMargins();
    return {m.left() + m.right(), sizeHint().height()};
}

void HeaderRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect r = contentsRect();
    QList<QLayoutItem *> items;
    const QList<HeaderLayout::Child> kids = children(items);
    const QList<HeaderLayout::Placement> placements =
        m_layout.placeSubviews(r.width(), r.height(), kids);
    const int midY = r.top() + r.height() / 2;

    for (int i = 0; i < items.size(); ++i) {
        QLayoutItem *item = items[i];
        const HeaderLayout::Placement &place = placements[i];
        if (!place.visible) {
            // Straight to the widget: a layout item refuses to move a widget left of its parent.
            const QRect away(r.left() + int(HeaderLayout::outOfSightX), midY, 0, 0);
            if (QWidget *w = item->widget())
                w->setGeometry(away);
            else
                item->setGeometry(away);
            continue;
        }
        const QSize ideal = item->sizeHint();
        int w = place.proposedWidth ? int(std::floor(*place.proposedWidth)) : ideal.width();
        w = std::min(w, item->maximumSize().width());
        // Only an item that expands vertically takes the whole proposed height. Another stops at
        // its ideal: 30 proposed and 24 ideal gives 24, set 3 below the top of a row 30 high.
        int h = item->expandingDirections() & Qt::Vertical
                    ? int(place.proposedHeight)
                    : std::min(int(place.proposedHeight), ideal.height());
        h = std::min(h, item->maximumSize().height());
        const int x = r.left() + int(std::lround(place.x));
        item->setGeometry(QRect(x, r.top() + (r.height() - h) / 2, w, h));
    }
}
