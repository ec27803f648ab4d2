#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

// The outline of a chat bubble: a rounded rectangle (radius half its height, at most 18) with
// an optional tail at its bottom-left (leading) or bottom-right (trailing) corner.
enum class BubbleTail { none, leading, trailing };
QPainterPath bubbleShape(const QRectF &rect, BubbleTail tail);

// The person's bubbles: sRGB (0.04, 0.52, 1).
const QColor &personBubbleBlue();
