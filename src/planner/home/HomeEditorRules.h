#pragma once

#include "vocabulary/Feature.h"
#include "vocabulary/HomeBlock.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>

// A block being dragged in the Home editor: from a Home slot (`from`), or from the shelf.
struct BlockDrag
{
    HomeBlock block;
    std::optional<int> from;
    QPointF location;
};

// On or after the minimum edges and before the maximum edges.
bool frameContains(const QRectF &frame, const QPointF &point);

// The blocks the shelf offers: every block in catalogue order whose feature is on and that is
// not on Home.
QList<HomeBlock> homeShelfBlocks(const QSet<Feature> &features, const QList<HomeBlock> &visible);
// The slot under the pointer, by the slots' last reported frames.
std::optional<int> homeTargetSlot(const QMap<int, QRectF> &slotFrames, const QPointF &location);
// A block dragged out of a slot is over the shelf.
bool homeShelfTargeted(const std::optional<BlockDrag> &drag, const QRectF &shelfFrame);
// The shelf's message for the editor's state.
QString homeShelfMessage(bool shelfTargeted, bool full);

// The visible blocks after dropping the drag: onto a slot (from the shelf: into an empty slot
// at the end, before the target while Home has room, else in place of it; from a slot: moved
// to the target), onto the shelf (taken off Home), or elsewhere (unchanged).
QList<HomeBlock> homeDropResult(QList<HomeBlock> visible, const BlockDrag &drag, std::optional<int> target,
                                bool overShelf);
