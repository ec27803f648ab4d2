#pragma once

#include <QPainterPath>

class QPainter;

// The dark glass behind notices and the floating note. With no blur of what lies behind on this
// desktop, the glass itself is a dark translucent fill.
void paintDarkGlass(QPainter &painter, const QPainterPath &shape);

// The notice glass in `shape`: the dark glass, the night gradient and a sheen from the top,
// with a 1-point light rim inside the edge.
void paintNoticeGlass(QPainter &painter, const QPainterPath &shape);
