#pragma once

#include "ambient/DockContent.h"

#include <QFont>
#include <QHash>
#include <QImage>

#include <optional>

class QPainter;

// Draws a tile frame as a small dot-matrix screen: a dark rounded device, a black screen of
// 44 × 44 round dots, the dots of the text lit in the content's colour. Everything is laid out
// in a 256 × 256 design space and scaled to the target. The device and the unlit dots are made
// once, the lit dots once per colour (at most six kept); per drawing only the 44 × 44 mask of lit
// cells is made, and the lit image goes through it cell by cell.
class DockRenderer final
{
public:
    DockRenderer(int cells = 44, double side = 256);

    int cells() const { return m_cells; }
    double side() const { return m_side; }

    void render(const DockFrame &frame, QPainter &painter, double width, double height);
    // The frame at `pixels` × `pixels`.
    QImage image(const DockFrame &frame, int pixels);
    // The frame as 256 × 256 pixels of a 128-point picture.
    QImage snapshot(const DockFrame &frame);

    const QImage &base();
    std::optional<QImage> litImage(const QColor &color);
    // One grey pixel per cell: white lets the lit dots through, black hides them.
    QImage glyphMask(const DockFrame &frame, const QDateTime &now) const;
    static double pulseAlpha(const DockFrame &frame);
    // The monospaced heavy font at a size in cells, kept for the life of the process.
    static QFont font(int size);

    int litCacheSize() const { return int(m_litCache.size()); }

    // The design space's rectangles (y grows downwards; the layout is symmetric).
    static QRectF screenRect() { return {44.032, 44.032, 167.936, 167.936}; }
    static QRectF bodyRect() { return {25.6, 25.6, 204.8, 204.8}; }

private:
    QImage makeBase() const;
    QImage canvas() const;

    int m_cells;
    double m_side;
    std::optional<QImage> m_base;
    QHash<QString, QImage> m_litCache;
};
