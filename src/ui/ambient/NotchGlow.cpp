/*
 * Builds a glow along the notch outline from a stroked line and, in front of it, a band of
 * highlight that moves under a mask of that outline. Geometry, tints and timing come from a copy
 * of the config held by the build function, so each rebuild for a new size or scale starts from
 * the same values.
 */
#include "ui/ambient/NotchGlow.h"

#include "look/NotchShape.h"
#include "ui/ambient/GlowLayers.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace {

double easeInOut(double t)
{
    // Slow at both ends and fixed at 0 and 1: 0.25 gives 0.0625 * 2.5, about 0.16.
    return t * t * (3 - 2 * t);
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

NotchGlow::NotchGlow(const Config &config, QWidget *parent)
    : LayerAnimationView(
          [config](AnimationScene &scene, const QSizeF &bounds, qreal scale) {
              // Leaves the scene empty, so nothing is painted; the code below needs a first tint.
              if (config.tints.isEmpty())
                  return;
              const GlowStyle style = GlowStyle::of(config.tints);
              // The outline is wider than the size by the top radius on each side. Size 200 x 32
              // with a radius of 6 spans x from 12 to 224, inside a size hint of 236 x 44.
              QRectF rect(margin, 0, 2 * config.topRadius + config.size.width(), config.size.height());
              if (config.inside) {
                  // Half the stroke plus half a point, so a stroke of 2 moves in by 1.5. The top
                  // edge stays, as the line hangs from it.
                  const double in = style.strokeWidth / 2 + 0.5;
                  rect.adjust(in, 0, -in, -in);
              }
              const QPainterPath path = NotchShape::outline(rect, config.topRadius, config.bottomRadius, config.gap);
              // Cut to its shape the panel shows no soft glow: a crisp line, and only it repaints.
              scene.layers.append(GlowLayers::stroke(path, config.tints, false, !config.inside, bounds, scale));
              if (config.inside)
                  scene.changes = GlowLayers::lineRegion(path, style.strokeWidth + 0.6);

              // The sweep: a band of highlight, kept on the outline, crossing from left to right.
              const bool two = config.tints.size() > 1;
              // The band's width as a share of the host's; two highlights need a wider one and get
              // a longer pass.
              const double span = two ? 0.65 : 0.3;
              const double seconds = two ? 3.4 : 2.8;
              QImage band = GlowLayers::canvas(QSizeF(bounds.width() * span, bounds.height()), scale);
              {
                  QPainter p(&band);
                  QLinearGradient g(0, 0, bounds.width() * span, 0);
                  const QColor h1 = withAlpha(config.tints.first().highlight(), 0.95);
                  if (two) {
                      const QColor h2 = withAlpha(config.tints.at(1).highlight(), 0.95);
                      // Locations −0.65 … 0 of the start, taken from the band's left edge.
                      const QList<std::pair<double, QColor>> stops{{0, Qt::transparent},  {0.15, h2},
                                                                  {0.3, Qt::transparent}, {0.35, Qt::transparent},
                                                                  {0.5, h1},              {0.65, Qt::transparent}};
                      // Dividing by the span turns shares of the host's width into the gradient's
                      // 0 to 1: 0.5 / 0.65 is about 0.77.
                      for (const auto &[at, color] : stops)
                          g.setColorAt(at / span, color);
                  } else {
                      g.setColorAt(0, Qt::transparent);
                      g.setColorAt(0.5, h1);
                      g.setColorAt(1, Qt::transparent);
                  }
                  p.fillRect(band.rect(), g);
              }
              AnimationLayer sweep;
              // The mask covers the whole host, and a masked layer is drawn from its rect's
              // corner, so the rect has to start at the origin.
              sweep.rect = QRectF(QPointF(0, 0), bounds);
              sweep.frames = {band};
              sweep.mask = GlowLayers::outlineMask(path, style.strokeWidth + 0.6, bounds, scale);
              const double width = bounds.width();
              // Runs from just off the left edge to just off the right. At width 300 and span 0.3
              // the offset goes from -90 to 300; halfway it is 105, which puts the 90-point band's
              // centre at 150, the middle.
              sweep.offset = [span, seconds, width](double t) {
                  const double pass = std::fmod(std::max(0.0, t), seconds) / seconds;
                  return QPointF(width * (-span + (1 + span) * easeInOut(pass)), 0);
              };
              scene.layers.append(sweep);
              scene.framesPerSecond = framesPerSecond;
          },
          parent)
    , m_config(config)
{
    setObjectName(QStringLiteral("notchGlow"));
}

QSize NotchGlow::sizeHint() const
{
    return QSizeF(m_config.size.width() + 2 * m_config.topRadius + 2 * margin, m_config.size.height() + margin)
        .toSize();
}
