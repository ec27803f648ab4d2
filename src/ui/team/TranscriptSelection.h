#pragma once

#include "ui/team/rows/RowLayout.h"

#include <QPoint>
#include <QRect>
#include <QUuid>

#include <functional>
#include <optional>

// The text selected in a transcript of painted rows: a press and drag within one bubble, a
// double click for a word, a triple click for a paragraph. It keeps the message the selection
// lies in (so it outlives the row's layout) and reads the rows through the functions it is given.
class TranscriptSelection final
{
public:
    struct Rows
    {
        // The laid-out row under a viewport point, with the point in the row's coordinates.
        std::function<const RowLayout *(const QPoint &point, int &row, QPointF &local)> layoutAt;
        // The row of a message, -1 when none shows it.
        std::function<int(const QUuid &message)> rowOf;
        std::function<QUuid(int row)> messageOf;
        std::function<const RowLayout *(int row)> layoutOf;
        // In viewport coordinates.
        std::function<QRect(int row)> rectOf;
        std::function<void(const QRect &rect)> repaint;
        // Milliseconds, for telling a triple click.
        std::function<qint64()> now;
    };

    explicit TranscriptSelection(Rows rows);

    // Whether a message is selected in or was last pressed on.
    bool holds() const { return m_selection.has_value(); }
    std::optional<QUuid> message() const;
    // The selected stretch when it lies in the message and selects text.
    const RowLayout::Selection *rangeIn(const QUuid &message) const;
    void clear();
    // The selected message is no longer shown.
    void dropIfGone();

    // A left press at a viewport point; false when it is not on text, and the selection goes.
    bool press(const QPoint &point);
    // A left double click; false when it is not on text.
    bool doubleClick(const QPoint &point);
    // The pointer moved with these buttons held: a drag from a press on text extends the selection.
    void move(const QPoint &point, Qt::MouseButtons buttons);
    // A left release: whether it counts as a click, not the end of a drag that selected text nor
    // of a double or triple click.
    bool release();

private:
    void select(int row, const RowLayout::Selection &range);

    struct Selected
    {
        QUuid message;
        RowLayout::Selection range;
    };

    Rows m_rows;
    std::optional<Selected> m_selection;
    // A press on text that a drag extends.
    bool m_selecting = false;
    bool m_dragged = false;
    QPoint m_pressAt;
    // The release ends a double or triple click, not a click.
    bool m_skipClick = false;
    bool m_afterDoubleClick = false;
    qint64 m_doubleClickAt = 0;
    QPoint m_doubleClickPos;
};
