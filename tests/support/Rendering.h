#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <functional>

// Draws a widget and its children onto a plain background, with nothing of the window's own.
inline QImage renderWidget(QWidget &widget, const QColor &background = Qt::black)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline QImage paintImage(QSize size, const std::function<void(QPainter &)> &paint,
                         const QColor &background = Qt::black)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    return image;
}

// Counts pixels inside `area` that satisfy `test`.
inline int countPixels(const QImage &image, const QRect &area,
                       const std::function<bool(const QColor &)> &test)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

inline bool isInked(const QColor &c)
{
    return c.alpha() > 0 && (c.red() > 40 || c.green() > 40 || c.blue() > 40);
}

// The brightest grey level drawn in `image` (0 when nothing but black is there).
inline int brightestGrey(const QImage &image)
{
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            brightest = std::max(brightest, qGray(image.pixel(x, y)));
    return brightest;
}
