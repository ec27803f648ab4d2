#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

// Tells a click from a double-click from a drag, for the views that drag files out: a press
// that moves more than 4 points starts a drag (and its release is no click); the release of a
// press that stayed is a click; the second press of a double-click opens.
class DragGesture final
{
public:
    enum class Action { none, click, open, drag };

    static constexpr qreal slopSquared = 16;
    static constexpr qreal iconSize = 48;

    Action press(const QPointF &at, int clickCount);
    Action move(const QPointF &to);
    Action release(int clickCount);

    bool isPressed() const { return m_pressed; }
    QPointF pressPoint() const { return m_at; }

    // Where the icons of a drag of `count` files lie around the press point: 48-point squares
    // centred under the pointer, fanned 4 points right and down per file up to the fifth.
    static QList<QRectF> iconFrames(const QPointF &press, int count);

private:
    bool m_pressed = false;
    QPointF m_at;
};
