#pragma once

#include <QObject>
#include <QPointF>

#include <functional>
#include <optional>

class QWidget;

// The press, drag and release of the chips an editor moves between its shelf and its places. A
// left press on a watched widget that the editor takes becomes a drag once the pointer has moved
// 3 points away; the drag's moves come in the editor's coordinates, and a release with no drag
// is a click. What the pressed widget holds is the editor's to note in its press handler.
class ChipDrag final : public QObject
{
public:
    struct Handlers
    {
        // A left press on `source`: whether the editor takes it.
        std::function<bool(QWidget *source)> press;
        // Whether the taken press may become a drag now; while it may not, moves are swallowed.
        std::function<bool()> mayDrag = [] { return true; };
        // The drag is at `location` (also once more, where the button is let go, before drop).
        std::function<void(const QPointF &location)> move;
        std::function<void()> drop;
        std::function<void()> click;
    };

    ChipDrag(QWidget &host, Handlers handlers);

    void watch(QWidget *source);
    void unwatch(QWidget *source);
    // Forgets the press and the drag, as when the editor builds its chips anew.
    void cancel();
    bool isPressed() const { return m_start.has_value(); }
    bool isDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_host;
    Handlers m_handlers;
    std::optional<QPointF> m_start;
    bool m_dragging = false;
};
