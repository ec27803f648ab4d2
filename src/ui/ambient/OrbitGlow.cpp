#include "ui/ambient/OrbitGlow.h"

#include "look/ContinuousShapes.h"
#include "ui/ambient/GlowLayers.h"

#include <QConicalGradient>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QPainterPath OrbitGlow::outline(const Config &config, const QSizeF &bounds)
{
    QRectF rect(QPointF((bounds.width() - config.size.width()) / 2, (bounds.height() - config.size.height()) / 2),
                config.size);
    double inset = 0.5;
    if (config.inside)
        inset += GlowStyle::of(config.tints).strokeWidth / 2;
    const double radius = std::min({rect.width() / 2, config.radius, rect.height() / 2});
    rect.adjust(inset, inset, -inset, -inset);
    return continuousRoundedRect(rect, std::max(0.0, radius - inset));
}

double OrbitGlow::turnSeconds(const QList<NotchGlowTint> &tints)
{
    return !tints.isEmpty() && tints.first().kind == NotchGlowTint::Kind::media ? 2.8 : 3.6;
}

OrbitGlow::OrbitGlow(const Config &config, QWidget *parent)
    : LayerAnimationView(
          [config](AnimationScene &scene, const QSizeF &bounds, qreal scale) {
              if (config.tints.isEmpty())
                  return;
              const GlowStyle style = GlowStyle::of(config.tints);
              const QPainterPath path = outline(config, bounds);
              // Cut to its shape the panel shows no soft glow: a crisp line, and only it repaints.
              scene.layers.append(GlowLayers::stroke(path, config.tints, true, !config.inside, bounds, scale));
              if (config.inside)
                  scene.changes = GlowLayers::lineRegion(path, style.strokeWidth + 1);

              // The comets: a conic gradient turning clockwise, kept on the outline; each image of
              // the cycle is one step of the turn.
              QGradientStops stops;
              const QColor h1 = config.tints.first().highlight();
              if (config.tints.size() > 1) {
                  const QColor h2 = config.tints.at(1).highlight();
                  stops = {{0, withAlpha(h1, 0)},   {0.12, h1}, {0.3, withAlpha(h1, 0)},
                           {0.5, withAlpha(h2, 0)}, {0.62, h2}, {0.8, withAlpha(h2, 0)}, {1, withAlpha(h2, 0)}};
              } else {
                  stops = {{0, withAlpha(h1, 0)}, {0.14, withAlpha(h1, 0.35)}, {0.22, h1}, {0.3, withAlpha(h1, 0)},
                           {1, withAlpha(h1, 0)}};
              }
              // Qt's conic runs counter-clockwise from three o'clock: mirrored, it runs clockwise
              // from twelve, its heads leading the turn.
              QGradientStops mirrored;
              for (auto it = stops.crbegin(); it != stops.crend(); ++it)
                  mirrored.append({1 - it->first, it->second});
              // The gradient is worked out only on the outline's pixels: the mask cuts away the rest.
              // Each step is drawn when shown: kept, a turn's images would take megabytes.
              struct Turn
              {
                  QImage mask;
                  QRegion pixels;
                  QGradientStops stops;
                  QSizeF bounds;
                  qreal scale;
                  int last = -1;
                  QImage image;
              };
              const double turn = turnSeconds(config.tints);
              const int count = std::max(1, int(std::ceil(turn * framesPerSecond)));
              auto state = std::make_shared<Turn>();
              state->mask = GlowLayers::outlineMask(path, style.strokeWidth + 1, bounds, scale);
              state->pixels = GlowLayers::coverage(state->mask);
              state->stops = mirrored;
              state->bounds = bounds;
              state->scale = scale;
              AnimationLayer orbit;
              orbit.rect = QRectF(QPointF(0, 0), bounds);
              orbit.steps = count;
              orbit.draw = [state, count](int step) {
                  Turn &t = *state;
                  if (step == t.last)
                      return t.image;
                  QImage image = GlowLayers::canvas(t.bounds, t.scale);
                  // The clip is in pixels: set before the scale the image's ratio would bring.
                  image.setDevicePixelRatio(1);
                  QPainter p(&image);
                  p.setClipRegion(t.pixels);
                  p.setWorldTransform(QTransform::fromScale(t.scale, t.scale));
                  QConicalGradient conic(QPointF(t.bounds.width() / 2, t.bounds.height() / 2), 90 - 360.0 * step / count);
                  conic.setStops(t.stops);
                  p.fillRect(QRectF(QPointF(0, 0), t.bounds), conic);
                  p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                  p.drawImage(QPointF(0, 0), t.mask);
                  p.end();
                  image.setDevicePixelRatio(t.scale);
                  t.last = step;
                  t.image = image;
                  return image;
              };
              orbit.frameSeconds = turn / count;
              scene.layers.append(orbit);
              scene.framesPerSecond = framesPerSecond;
          },
          parent)
    , m_config(config)
{
    setObjectName(QStringLiteral("orbitGlow"));
}
