/*
 * Follows one press at a time: press arms the gesture, and a long enough move or the release
 * disarms it and returns the action to take.
 */
#include "tools/tray/DragGesture.h"

#include <algorithm>

DragGesture::Action DragGesture::press(const QPointF &at, int clickCount)
{
    m_pressed = true;
    m_at = at;
    return clickCount == 2 ? Action::open : Action::none;
}

DragGesture::Action DragGesture::move(const QPointF &to)
{
    if (!m_pressed)
        return Action::none;
    const QPointF d = to - m_at;
    // Compares squares, which saves the root: (3, 2) gives 13 and stays, (4, 1) gives 17 and
    // drags.
    if (d.x() * d.x() + d.y() * d.y() <= slopSquared)
        return Action::none;
    // This press starts at most one drag, and its release is no click.
    m_pressed = false;
    return Action::drag;
}

DragGesture::Action DragGesture::release(int clickCount)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    // After a double-click the press has already answered open, so its release gives none.
    return wasPressed && clickCount == 1 ? Action::click : Action::none;
}

QList<QRectF> DragGesture::iconFrames(const QPointF &press, int count)
{
    QList<QRectF> frames;
    const QPointF start = press - QPointF(iconSize / 2, iconSize / 2);
    for (int i = 0; i < count; ++i) {
        // Six files get steps 0, 4, 8, 12, 16 and 16.
        const qreal step = 4.0 * std::min(i, 4);
        frames.append(QRectF(start + QPointF(step, step), QSizeF(iconSize, iconSize)));
    }
    return frames;
}
