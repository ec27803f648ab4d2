/*
 * Renders the text once and places that image in the scene: a single still layer when it fits,
 * else two copies moved by the same offset under a fading mask. The view's width decides, so a
 * resize can switch between the two.
 */
#include "ui/ambient/MarqueeText.h"

#include "look/TabularText.h"
#include "look/Theme.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

MarqueeText::MarqueeText(const QString &text, double fontSize, QWidget *parent)
    : LayerAnimationView(
          [text, fontSize](AnimationScene &scene, const QSizeF &bounds, qreal scale) {
              const QImage image = textImage(text, layoutFont(fontSize, QFont::DemiBold), Theme::text(), scale);
              if (image.isNull())
                  return;
              const QSizeF size = image.deviceIndependentSize();
              const double y = (bounds.height() - size.height()) / 2;
              if (bounds.width() >= size.width()) {
                  scene.layers.append({QRectF(QPointF((bounds.width() - size.width()) / 2, y), size), {image}, 0, {}, {}});
                  return;
              }
              // A text 200 wide has a cycle of 236, about 8.4 s at 28 points a second. When the
              // offset wraps to 0, the second copy has just reached the first one's place, so the
              // jump does not show.
              const double cycle = size.width() + gap;
              const auto travel = [cycle](double seconds) {
                  return QPointF(-std::fmod(seconds * pointsPerSecond, cycle), 0);
              };
              scene.layers.append({QRectF(QPointF(0, y), size), {image}, 0, {}, travel});
              scene.layers.append({QRectF(QPointF(cycle, y), size), {image}, 0, {}, travel});
              QImage mask((bounds * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
              mask.setDevicePixelRatio(scale);
              mask.fill(Qt::transparent);
              QPainter p(&mask);
              QLinearGradient fade(0, 0, bounds.width(), 0);
              fade.setColorAt(0, Qt::transparent);
              fade.setColorAt(0.1, Qt::black);
              fade.setColorAt(0.9, Qt::black);
              fade.setColorAt(1, Qt::transparent);
              p.fillRect(QRectF(QPointF(0, 0), bounds), fade);
              scene.mask = mask;
              // Set only on this path: scrolls() reads the rate, and a still text leaves it at 0.
              scene.framesPerSecond = framesPerSecond;
          },
          parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("marqueeText"));
}
