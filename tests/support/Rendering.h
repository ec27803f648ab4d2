#pragma once

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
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

// The largest difference of a red, green or blue level between two pictures of one size, away
// from `left` (a part the comparison leaves out).
inline int largestDifference(const QImage &a, const QImage &b, const QRect &left = QRect())
{
    int most = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            if (left.contains(x, y))
                continue;
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

// Counts the paint events of the widgets it watches.
class PaintCounter final : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return QObject::eventFilter(watched, event);
    }
};
