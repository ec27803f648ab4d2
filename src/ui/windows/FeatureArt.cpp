/*
 * Paints a feature's scene in layers from back to front and keeps the finished picture as a
 * pixmap. FeatureArt::paintEvent() asks featureArtPixmap() for the picture at the widget's size
 * and pixel ratio; on a cache miss that runs paintFeatureArt(), which in turn gets its icon from
 * featureIconPixmap(). Colours, stars, badge names and positions come from FeatureArtTables, while
 * the drawing order and the gradients are settled here.
 */
#include "ui/windows/FeatureArt.h"

#include "look/Symbols.h"
#include "ui/windows/FeatureIcon.h"
#include "windows/FeatureArtTables.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {

using namespace FeatureArtTables;

QColor at(QColor c, qreal opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

// Draws a round badge of diameter `size`: glow, dark disc, symbol, rim. The order matters, as the
// disc is 0.85 opaque and would cover most of anything painted before it.
void paintSatellite(QPainter &painter, const QPointF &centre, const QString &name, const QColor &tint, qreal size)
{
    const QRectF box(centre - QPointF(size / 2, size / 2), QSizeF(size, size));
    // Centred on the bottom edge with the full diameter as its radius, so the light runs out right
    // at the top of the badge.
    QRadialGradient glow(QPointF(box.center().x(), box.bottom()), size);
    glow.setColorAt(0, at(tint, 0.35));
    glow.setColorAt(1, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(box);
    painter.setBrush(QColor::fromRgbF(0.05f, 0.06f, 0.1f, 0.85f));
    painter.drawEllipse(box);
    const qreal side = symbolBoxSize(0.42 * size);
    paintSymbol(painter, QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side)), name,
                blendColor(tint, Qt::white, 0.45));
    QLinearGradient rim(box.topLeft(), box.bottomLeft());
    rim.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.4f));
    rim.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.06f));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(rim), 0.75));
    // The pen is 0.75 wide and centred on its path, so moving in by 0.375 keeps the whole stroke
    // inside the disc.
    painter.drawEllipse(box.adjusted(0.375, 0.375, -0.375, -0.375));
}

} // namespace

void paintFeatureArt(QPainter &painter, const QSizeF &size, Feature feature, qreal iconSize)
{
    const qreal w = size.width();
    const qreal h = size.height();
    // The namespace is spelled out because the new variable `colors` already hides the function of
    // that name in its own initializer.
    const Colors colors = FeatureArtTables::colors(feature);
    const QRectF scene(QPointF(0, 0), size);
    const QPointF c = sceneCentre(w, h);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(scene.topLeft(), scene.bottomLeft());
    sky.setColorAt(0, QColor::fromRgbF(0.012f, 0.016f, 0.035f));
    sky.setColorAt(1, blendColor(colors.deep, Qt::black, 0.72));
    painter.fillRect(scene, sky);

    QRadialGradient main(QPointF(0.5 * w, 0.52 * h), 0.5 * w);
    main.setColorAt(0, at(colors.light, 0.42));
    main.setColorAt(0.5, at(colors.deep, 0.16));
    main.setColorAt(1, Qt::transparent);
    painter.fillRect(scene, main);

    QRadialGradient corner(QPointF(0.06 * w, 0.02 * h), 0.45 * w);
    corner.setColorAt(0, at(colors.deep, 0.3));
    corner.setColorAt(1, Qt::transparent);
    painter.fillRect(scene, corner);

    painter.setPen(Qt::NoPen);
    // starDust() is given just the feature's number and the scene's size, with nothing tied to the
    // time or the widget.
    for (const Star &star : starDust(int(Feature::Value(feature)), w, h)) {
        painter.setBrush(QColor::fromRgbF(1, 1, 1, float(star.opacity)));
        painter.drawEllipse(star.centre, star.radius, star.radius);
    }

    painter.save();
    // From here the origin is the scene's centre point, so the ring is laid out around zero. In a
    // scene 300 wide and 200 high it measures 240 by 84, and the negative angle lifts its right
    // end.
    painter.translate(c);
    painter.rotate(-8);
    const QRectF ring(-0.4 * w, -0.21 * h, 0.8 * w, 0.42 * h);
    QLinearGradient ringFill(ring.topLeft(), ring.bottomLeft());
    ringFill.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.05f));
    ringFill.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.24f));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(ringFill), 0.8));
    painter.drawEllipse(ring);
    painter.restore();

    // The reflection: mirrored, faint, fading out within half an icon below it.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Made at the target's own pixel ratio, so the icon isn't rescaled when it is drawn.
    QPixmap icon = featureIconPixmap(feature, iconSize, ratio);
    {
        // Flipped top to bottom, so its first row is the icon's lower edge. Setting the pixel
        // ratio lets the fade below be given in points instead of pixels.
        QImage mirrored = icon.toImage().mirrored(false, true).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        mirrored.setDevicePixelRatio(ratio);
        QPainter mask(&mirrored);
        // DestinationIn multiplies the image's alpha by the fade's and keeps the image's colours,
        // so the black in the gradient is never seen.
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient fade(0, 0, 0, iconSize);
        fade.setColorAt(0, Qt::black);
        fade.setColorAt(0.5, Qt::transparent);
        fade.setColorAt(1, Qt::transparent);
        mask.fillRect(QRectF(0, 0, iconSize, iconSize), fade);
        mask.end();
        painter.setOpacity(0.22);
        // With an icon of 64 centred at y 100, the icon spans 68 to 132, the reflection starts at
        // 135 and is gone by 167.
        painter.drawImage(QPointF(c.x() - iconSize / 2, c.y() + iconSize / 2 + 3), mirrored);
        painter.setOpacity(1);
    }
    painter.drawPixmap(QPointF(c.x() - iconSize / 2, c.y() - iconSize / 2), icon);

    // The loop reads three entries, so satelliteSymbols() has to give at least three names.
    const QStringList badges = satelliteSymbols(feature);
    for (int i = 0; i < 3; ++i) {
        const SatelliteSlot &slot = satelliteSlots().at(size_t(i));
        painter.setOpacity(slot.opacity);
        paintSatellite(painter, satelliteCentre(i, w, h), badges.at(i), colors.light, slot.diameter);
    }
    // Also drops the last badge's opacity, which is still set at this point.
    painter.restore();
}

// The key holds all that the picture depends on: a scene of 300 by 160 with an icon of 64 at ratio
// 2 ends in "/300x160/64@2". A new input to the drawing has to go into the key too, or old
// pictures would be returned for it. Entries stay for the whole run.
QPixmap featureArtPixmap(Feature feature, const QSize &size, qreal iconSize, qreal pixelRatio)
{
    static QHash<QString, QPixmap> cache;
    const QString key = QStringLiteral("%1/%2x%3/%4@%5")
                            .arg(feature.rawValue())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(iconSize)
                            .arg(pixelRatio);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    // Rounded up, so a fractional ratio doesn't cut the last row or column: 301 points at 1.5 need
    // 451.5 pixels and get 452.
    QPixmap pixmap(QSize(int(std::ceil(size.width() * pixelRatio)), int(std::ceil(size.height() * pixelRatio))));
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintFeatureArt(painter, QSizeF(size), feature, iconSize);
    painter.end();
    cache.insert(key, pixmap);
    return pixmap;
}

FeatureArt::FeatureArt(Feature feature, qreal iconSize, QWidget *parent)
    : QWidget(parent)
    , m_feature(feature)
    , m_iconSize(iconSize)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FeatureArt::paintEvent(QPaintEvent *)
{
    // An empty widget would lead to an empty pixmap, which a QPainter can't paint on.
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.drawPixmap(QPointF(0, 0), featureArtPixmap(m_feature, size(), m_iconSize, devicePixelRatioF()));
}
