/*
 * Holds the Home editor's drag rules as functions of their arguments alone: what the shelf offers,
 * what lies under the pointer and what a drop makes of the list. The slot and shelf tests share
 * frameContains, and homeDropResult returns a changed copy of the list it is given.
 */
#include "planner/home/HomeEditorRules.h"

bool frameContains(const QRectF &frame, const QPointF &point)
{
    // Leaving out the far edges means a point on the border between two touching frames belongs to
    // just one of them.
    return point.x() >= frame.left() && point.x() < frame.left() + frame.width() && point.y() >= frame.top()
        && point.y() < frame.top() + frame.height();
}

QList<HomeBlock> homeShelfBlocks(const QSet<Feature> &features, const QList<HomeBlock> &visible)
{
    QList<HomeBlock> shelf;
    for (const HomeBlock block : HomeBlock::allCases()) {
        if (features.contains(block.feature()) && !visible.contains(block))
            shelf.append(block);
    }
    return shelf;
}

std::optional<int> homeTargetSlot(const QMap<int, QRectF> &slotFrames, const QPointF &location)
{
    // The map runs in ascending slot order, so the lowest slot wins where frames overlap.
    for (auto it = slotFrames.cbegin(); it != slotFrames.cend(); ++it) {
        if (frameContains(it.value(), location))
            return it.key();
    }
    return std::nullopt;
}

bool homeShelfTargeted(const std::optional<BlockDrag> &drag, const QRectF &shelfFrame)
{
    return drag && drag->from && frameContains(shelfFrame, drag->location);
}

QString homeShelfMessage(bool shelfTargeted, bool full)
{
    if (shelfTargeted)
        return QStringLiteral("Drop to take it off Home");
    if (full)
        return QStringLiteral("Drag a block onto one on Home to swap them. Drag one up here to take it off.");
    return QStringLiteral("Drag a block onto Home. Up to three side by side.");
}

QList<HomeBlock> homeDropResult(QList<HomeBlock> list, const BlockDrag &drag, std::optional<int> target,
                                bool overShelf)
{
    // The shelf matters only when no slot is targeted, and only for a block that came from Home.
    if (!target) {
        if (drag.from && overShelf)
            list.removeAll(drag.block);
        return list;
    }
    const int t = *target;
    if (!drag.from) {
        if (t >= list.size())
            list.append(drag.block);
        else if (list.size() < 3)
            list.insert(std::max(t, 0), drag.block);
        else
            list[std::max(t, 0)] = drag.block;
        return list;
    }
    const int f = *drag.from;
    // The block is removed first, so the target counts in the shortened list. With A, B, C, moving
    // slot 0 to 1 gives B, A, C; moving it to 2 finds only two left and appends, giving B, C, A.
    if (f >= 0 && f < list.size())
        list.removeAt(f);
    if (t >= 0 && t < list.size())
        list.insert(t, drag.block);
    else
        list.append(drag.block);
    return list;
}
