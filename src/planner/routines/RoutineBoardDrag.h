#pragma once

#include "store/RoutineItem.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <map>
#include <optional>

// The card being dragged across the routines board, in board coordinates.
struct RoutineDrag final
{
    QUuid id;
    QString title;
    bool isDone = false;
    QPointF location;
    // The pointer's offset from the card's top-left corner when the drag began.
    QPointF grab;
    QSizeF size;

    friend bool operator==(const RoutineDrag &, const RoutineDrag &) = default;
};

// Where a drop lands: a week column and the place among its other routines.
struct RoutineDropTarget final
{
    int week = 1;
    int index = 0;

    friend bool operator==(const RoutineDropTarget &, const RoutineDropTarget &) = default;
};

// The board's drag state and the frames its cards and columns last reported. A later report
// for the same key wins. Columns are examined in week order, so on an exact tie of distances
// the lower week keeps the drop.
class RoutineBoardDrag final
{
public:
    // A card moves less than this before a drag begins.
    static constexpr double minimumDistance = 4;
    // The ghost is turned by 1.5° clockwise.
    static constexpr double ghostTurnDegrees = 1.5;

    static bool passesThreshold(const QPointF &start, const QPointF &current);

    void reportCardFrame(const QUuid &id, const QRectF &frame) { m_cardFrames.insert(id, frame); }
    void forgetCardFrame(const QUuid &id) { m_cardFrames.remove(id); }
    void reportColumnFrame(int week, const QRectF &frame) { m_columnFrames[week] = frame; }
    const QHash<QUuid, QRectF> &cardFrames() const { return m_cardFrames; }
    const std::map<int, QRectF> &columnFrames() const { return m_columnFrames; }

    const std::optional<RoutineDrag> &drag() const { return m_drag; }
    bool isDragging() const { return m_drag.has_value(); }

    // Every movement of a card drag: starts the drag once the card's frame is known, then
    // follows the pointer. `monthKey` decides whether the ghost shows the routine as done.
    void changed(const RoutineItem &item, const QPointF &start, const QPointF &current, const QString &monthKey);
    // Ends the drag and gives where it lands (nothing without a drag or a column).
    // `routines` is the whole stored list, in stored order.
    std::optional<RoutineDropTarget> ended(const QList<RoutineItem> &routines);

    std::optional<RoutineDropTarget> dropTarget(const QList<RoutineItem> &routines) const;
    // The thin bar that shows where the card will land.
    std::optional<QRectF> insertionMarker(const QList<RoutineItem> &routines) const;
    // The ghost's frame, before its turn: the card's size, kept under the pointer where the
    // card was grabbed.
    std::optional<QRectF> ghostFrame() const;

private:
    // The routines of the week without the dragged one, in stored order.
    QList<RoutineItem> others(const QList<RoutineItem> &routines, int week) const;

    QHash<QUuid, QRectF> m_cardFrames;
    std::map<int, QRectF> m_columnFrames;
    std::optional<RoutineDrag> m_drag;
};
