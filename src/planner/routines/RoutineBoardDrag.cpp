/*
 * Follows one card drag over the week columns and works out where the card would land. changed()
 * starts the drag and moves it, the marker and ghost are computed from it on request, and ended()
 * resolves the target and clears it. The results rest on the last reported frames, so frames and
 * pointer positions must share one coordinate system. changed() does not apply passesThreshold()
 * itself.
 */
#include "planner/routines/RoutineBoardDrag.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kMarkerGap = 2.5;
constexpr double kEmptyColumnMarkerY = 32;
constexpr double kMarkerInset = 10;
constexpr double kMarkerHeight = 2;

} // namespace

bool RoutineBoardDrag::passesThreshold(const QPointF &start, const QPointF &current)
{
    const QPointF d = current - start;
    return std::hypot(d.x(), d.y()) >= minimumDistance;
}

void RoutineBoardDrag::changed(const RoutineItem &item, const QPointF &start, const QPointF &current,
                               const QString &monthKey)
{
    if (!m_drag) {
        const auto frame = m_cardFrames.constFind(item.id);
        // Until the card's frame is reported nothing starts; a later movement tries again.
        if (frame == m_cardFrames.cend())
            return;
        // Title, done state, grab offset and size are fixed here; later calls only move the
        // location. A press at (110, 65) on a card whose corner is (100, 50) gives a grab of (10,
        // 15).
        m_drag = RoutineDrag{item.id,
                             item.title,
                             item.doneMonths.contains(monthKey),
                             current,
                             QPointF(start.x() - frame->left(), start.y() - frame->top()),
                             frame->size()};
    }
    m_drag->location = current;
}

std::optional<RoutineDropTarget> RoutineBoardDrag::ended(const QList<RoutineItem> &routines)
{
    if (!m_drag)
        return std::nullopt;
    // Must run before the reset, because dropTarget() answers nothing without a drag.
    const auto target = dropTarget(routines);
    m_drag.reset();
    return target;
}

QList<RoutineItem> RoutineBoardDrag::others(const QList<RoutineItem> &routines, int week) const
{
    QList<RoutineItem> result;
    for (const RoutineItem &item : routines) {
        if (item.week == week && (!m_drag || item.id != m_drag->id))
            result.append(item);
    }
    return result;
}

std::optional<RoutineDropTarget> RoutineBoardDrag::dropTarget(const QList<RoutineItem> &routines) const
{
    if (!m_drag || m_columnFrames.empty())
        return std::nullopt;
    const QPointF at = m_drag->location;

    // The nearest column by horizontal distance alone; only a strictly nearer one replaces it.
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto &[week, frame] : m_columnFrames) {
        // Stays 0 while the pointer is within the column's width, whatever its height; a pointer
        // beyond the outer columns still gets the nearest one.
        double distance = 0;
        if (at.x() < frame.left())
            distance = frame.left() - at.x();
        else if (at.x() > frame.right())
            distance = at.x() - frame.right();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = week;
        }
    }

    // Counts the cards whose centre lies above the pointer: centres at 20, 60 and 100 with the
    // pointer at 70 give 2. The dragged card is left out, so the index fits the list without it.
    // Cards with no reported frame are not counted.
    int index = 0;
    for (const RoutineItem &item : others(routines, best)) {
        const auto frame = m_cardFrames.constFind(item.id);
        if (frame != m_cardFrames.cend() && frame->center().y() < at.y())
            ++index;
    }
    return RoutineDropTarget{best, index};
}

std::optional<QRectF> RoutineBoardDrag::insertionMarker(const QList<RoutineItem> &routines) const
{
    const auto target = dropTarget(routines);
    if (!target)
        return std::nullopt;
    const auto column = m_columnFrames.find(target->week);
    if (column == m_columnFrames.end())
        return std::nullopt;
    const QRectF columnFrame = column->second;
    const QList<RoutineItem> rest = others(routines, target->week);

    double y = columnFrame.top() + kEmptyColumnMarkerY;
    const auto frameOf = [this](const RoutineItem &item) { return m_cardFrames.constFind(item.id); };
    // Above the card that would follow, otherwise below the last one. A following card with its
    // top at 80 gives 77.5, so the bar spans 76.5 to 78.5.
    if (target->index < rest.size() && frameOf(rest.at(target->index)) != m_cardFrames.cend())
        y = frameOf(rest.at(target->index))->top() - kMarkerGap;
    else if (!rest.isEmpty() && frameOf(rest.last()) != m_cardFrames.cend())
        y = frameOf(rest.last())->bottom() + kMarkerGap;

    return QRectF(columnFrame.left() + kMarkerInset, y - kMarkerHeight / 2, columnFrame.width() - 2 * kMarkerInset,
                  kMarkerHeight);
}

std::optional<QRectF> RoutineBoardDrag::ghostFrame() const
{
    if (!m_drag)
        return std::nullopt;
    return QRectF(m_drag->location - m_drag->grab, m_drag->size);
}
