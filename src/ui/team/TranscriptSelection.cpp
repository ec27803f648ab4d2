/*
 * Follows one text selection through the mouse events, as a message id and a range in that
 * message's layout. press() starts it, move() extends it and release() tells whether a click is
 * left over, with flags carried between them to tell drags and repeated clicks apart. Rows are
 * looked up by message when needed, as a row number may not outlast a change of the list.
 */
#include "ui/team/TranscriptSelection.h"

#include <QApplication>

#include <utility>

TranscriptSelection::TranscriptSelection(Rows rows)
    : m_rows(std::move(rows))
{
}

std::optional<QUuid> TranscriptSelection::message() const
{
    if (!m_selection)
        return std::nullopt;
    return m_selection->message;
}

const RowLayout::Selection *TranscriptSelection::rangeIn(const QUuid &message) const
{
    // A plain press leaves an empty range: the message is held, but there is nothing to highlight.
    if (!m_selection || m_selection->range.isEmpty() || message != m_selection->message)
        return nullptr;
    return &m_selection->range;
}

void TranscriptSelection::select(int row, const RowLayout::Selection &range)
{
    // Clearing first repaints the row that loses its selection, which may not be the new one.
    clear();
    m_selection = Selected{m_rows.messageOf(row), range};
    m_rows.repaint(m_rows.rectOf(row));
}

void TranscriptSelection::clear()
{
    if (!m_selection)
        return;
    const int row = m_rows.rowOf(m_selection->message);
    // Reset comes after the lookup, which needs the message, and before the repaint, which should
    // find no selection.
    m_selection.reset();
    if (row >= 0)
        m_rows.repaint(m_rows.rectOf(row));
}

void TranscriptSelection::dropIfGone()
{
    if (m_selection && m_rows.rowOf(m_selection->message) < 0) {
        m_selection.reset();
        m_selecting = false;
    }
}

// The double click mark is used up by the next press, wherever and whenever it comes, so a fourth
// press starts a plain selection again.
bool TranscriptSelection::press(const QPoint &point)
{
    // A third press soon after a double click, where it was, takes the paragraph.
    const bool third = std::exchange(m_afterDoubleClick, false)
        && m_rows.now() - m_doubleClickAt <= QApplication::doubleClickInterval()
        && (point - m_doubleClickPos).manhattanLength() <= QApplication::startDragDistance();
    m_skipClick = false;
    m_selecting = false;
    int row = -1;
    QPointF local;
    const RowLayout *layout = m_rows.layoutAt(point, row, local);
    if (!layout || !layout->startsSelection(local)) {
        // A press anywhere else lets the selection go.
        clear();
        return false;
    }
    const RowLayout::TextSpot spot = *layout->nearestText(local);
    if (third) {
        select(row, layout->paragraphAt(spot));
        m_skipClick = true;
        return true;
    }
    // Both ends start at the pressed spot; move() shifts the focus and leaves the other end.
    select(row, {spot, spot});
    m_selecting = true;
    m_dragged = false;
    m_pressAt = point;
    return true;
}

bool TranscriptSelection::doubleClick(const QPoint &point)
{
    int row = -1;
    QPointF local;
    const RowLayout *layout = m_rows.layoutAt(point, row, local);
    if (!layout || !layout->startsSelection(local))
        return false;
    select(row, layout->wordAt(*layout->nearestText(local)));
    // No drag follows from here, so moving with the button still down leaves the word as it is.
    m_selecting = false;
    m_skipClick = true;
    m_afterDoubleClick = true;
    m_doubleClickAt = m_rows.now();
    m_doubleClickPos = point;
    return true;
}

void TranscriptSelection::move(const QPoint &point, Qt::MouseButtons buttons)
{
    // The distance counts until the drag has begun; after that, coming back close to the press
    // still updates the range.
    if (!m_selecting || !m_selection || !(buttons & Qt::LeftButton)
        || (!m_dragged && (point - m_pressAt).manhattanLength() < QApplication::startDragDistance()))
        return;
    m_dragged = true;
    // The selection stays in the bubble it started in, whatever row the pointer is over.
    const int row = m_rows.rowOf(m_selection->message);
    const RowLayout *layout = row >= 0 ? m_rows.layoutOf(row) : nullptr;
    if (!layout)
        return;
    const QRect rect = m_rows.rectOf(row);
    if (const auto spot = layout->nearestText(QPointF(point - rect.topLeft()))) {
        m_selection->range.focus = *spot;
        m_rows.repaint(rect);
    }
}

bool TranscriptSelection::release()
{
    // A drag that selected text is no click on a link under it.
    const bool selected = m_selecting && m_dragged && m_selection && !m_selection->range.isEmpty();
    m_selecting = false;
    // Taking the flag resets it, so it holds back one release.
    return !selected && !std::exchange(m_skipClick, false);
}
