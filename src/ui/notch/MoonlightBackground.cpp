/*
 * Stretches the moonlight image over the whole widget, smoothed and without keeping its
 * proportions; if the image is null, nothing is drawn.
 */
#include "ui/notch/MoonlightBackground.h"

#include "look/Moonlight.h"

#include <QPainter>

MoonlightBackground::MoonlightBackground(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MoonlightBackground::paintEvent(QPaintEvent *)
{
    const QImage &image = moonlightImage();
    if (image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(rect()), image);
}
