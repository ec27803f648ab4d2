#pragma once

#include "ambient/PixelCanvas.h"

#include <QRect>

// The smallest rectangle that holds every painted pixel.
inline QRect paintedBounds(const PixelCanvas &canvas)
{
    QRect bounds;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}
