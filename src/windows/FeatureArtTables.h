#pragma once

#include "vocabulary/Feature.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>

// The fixed numbers the feature pictures are drawn from: two colours, a symbol and three badge
// symbols per feature, the badge slots on the orbit ring and the star dust.
namespace FeatureArtTables {

struct Colors
{
    QColor light;
    QColor deep;
};

struct SatelliteSlot
{
    double angleDegrees;
    double diameter;
    double opacity;
};

struct Star
{
    QPointF centre;
    double radius;
    double opacity;
};

Colors colors(Feature feature);
// The symbol drawn in the icon ("ombrel.orb" for the assistant).
QString symbol(Feature feature);
QStringList satelliteSymbols(Feature feature);
const std::array<SatelliteSlot, 3> &satelliteSlots();

// The icon's corner radius, edge width and symbol size at a side of `size` points.
double iconCornerRadius(double size);
double iconEdgeWidth(double size);
double iconSymbolSize(Feature feature, double size);

// The scene's centre, and where badge `index` sits on the tilted ring of a w × h scene.
QPointF sceneCentre(double w, double h);
QPointF satelliteCentre(int index, double w, double h);

// The successive values of the dust's generator for a seed: each from 0 to 0.9999.
QList<double> starDraws(int seed, int count);
// The 34 dots of a w × h canvas.
QList<Star> starDust(int seed, double w, double h);

// `base` moved by `fraction` toward `toward`, opacity included.
QColor blendColor(const QColor &base, const QColor &toward, double fraction);

} // namespace FeatureArtTables
