/*
 * Supplies the colours, symbols and geometry for the feature artwork as plain values; nothing is
 * painted here. Colours and symbols come from one table row per feature. Sizes and positions are
 * computed from the width, height or icon size passed in, so the art scales with its area. The
 * star field is pseudo-random but repeatable: the same seed and size give the same stars.
 */
#include "windows/FeatureArtTables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FeatureArtTables {

namespace {

// Two RGB colours with parts from 0 to 255, the main symbol and three smaller ones, as many as
// satelliteSlots() has places.
struct Row
{
    int light[3];
    int deep[3];
    const char *symbol;
    const char *satellites[3];
};

// "sparkle" is the single four-pointed star.
const Row kRows[Feature::count] = {
    {{255, 184, 76}, {222, 104, 38}, "note.text", {"pencil", "text.alignleft", "quote.opening"}},
    {{76, 214, 146}, {22, 128, 112}, "checklist", {"checkmark.circle.fill", "circle", "checkmark"}},
    {{108, 132, 255}, {52, 58, 170}, "rectangle.split.3x1.fill", {"repeat", "calendar", "arrow.triangle.2.circlepath"}},
    {{255, 150, 72}, {206, 64, 52}, "bell.fill", {"bell.fill", "alarm", "timer"}},
    {{76, 176, 255}, {36, 92, 200}, "video.fill", {"video.fill", "person.2.fill", "globe"}},
    {{170, 108, 255}, {84, 52, 190}, "play.fill", {"music.note", "waveform", "headphones"}},
    {{150, 162, 186}, {62, 70, 92}, "person.crop.square.fill", {"sparkle", "camera.fill", "eye"}},
    {{130, 110, 255}, {68, 46, 180}, "square.stack.3d.up.fill", {"bolt.fill", "link", "app.fill"}},
    {{70, 206, 216}, {30, 110, 160}, "doc.on.clipboard.fill", {"doc.on.doc", "text.quote", "pin.fill"}},
    {{110, 220, 120}, {28, 136, 84}, "dollarsign", {"eurosign", "sterlingsign", "turkishlirasign"}},
    {{255, 170, 70}, {190, 96, 30}, "plus.forwardslash.minus", {"plus", "multiply", "equal"}},
    {{92, 150, 255}, {70, 60, 200}, "translate", {"character.bubble", "globe", "textformat"}},
    {{255, 196, 90}, {200, 84, 60}, "text.viewfinder", {"textformat", "doc.on.doc", "photo"}},
    {{120, 140, 170}, {40, 48, 72}, "switch.2", {"cup.and.saucer.fill", "moon.fill", "airpods"}},
    {{60, 190, 190}, {36, 48, 120}, "moon.stars.fill", {"leaf.fill", "moon.stars.fill", "wind"}},
    {{250, 176, 96}, {170, 84, 70}, "pawprint.fill", {"cat.fill", "dog.fill", "heart.fill"}},
    {{96, 196, 255}, {40, 112, 196}, "tray.full.fill", {"doc.fill", "photo", "folder.fill"}},
    {{64, 214, 200}, {26, 120, 150}, "arrow.down", {"arrow.down", "doc.zipper", "folder"}},
    {{255, 140, 70}, {150, 70, 200}, "bubble.left.and.bubble.right.fill",
     {"sparkle", "chevron.left.forwardslash.chevron.right", "person.2.fill"}},
    {{110, 170, 255}, {70, 50, 190}, "ombrel.orb", {"internaldrive", "wrench.and.screwdriver", "bell.fill"}},
};

constexpr double kRingTiltDegrees = 8;
constexpr int kStars = 34;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

Colors colors(Feature feature)
{
    // The feature's value is the row index, so kRows must follow the order of Feature's cases.
    const Row &row = kRows[feature];
    return {QColor(row.light[0], row.light[1], row.light[2]), QColor(row.deep[0], row.deep[1], row.deep[2])};
}

QString symbol(Feature feature)
{
    return QString::fromLatin1(kRows[feature].symbol);
}

QStringList satelliteSymbols(Feature feature)
{
    QStringList names;
    for (const char *name : kRows[feature].satellites)
        names.append(QString::fromLatin1(name));
    return names;
}

const std::array<SatelliteSlot, 3> &satelliteSlots()
{
    static const std::array<SatelliteSlot, 3> table{{{52, 30, 1.0}, {202, 25, 0.92}, {332, 21, 0.75}}};
    return table;
}

double iconCornerRadius(double size)
{
    return 0.2237 * size;
}

double iconEdgeWidth(double size)
{
    // The lower limit takes over below size 39: size 104 gives 2, size 26 gives 0.75 instead of
    // 0.5.
    return std::max(size / 52.0, 0.75);
}

double iconSymbolSize(Feature feature, double size)
{
    // At size 100 the translate symbol gets 31, any other 40.
    return (feature == Feature::translate ? 0.31 : 0.4) * size;
}

QPointF sceneCentre(double w, double h)
{
    return {0.5 * w, 0.46 * h};
}

// Takes a point on an ellipse around sceneCentre, 0.4 of the width and 0.21 of the height in
// half-axes, and turns it by the ring's tilt.
QPointF satelliteCentre(int index, double w, double h)
{
    // The index must be 0 to 2; at() throws for others, and a negative one becomes a huge size_t
    // and throws too.
    const double t = radians(satelliteSlots().at(static_cast<size_t>(index)).angleDegrees);
    const double dx = 0.4 * w * std::cos(t);
    const double dy = 0.21 * h * std::sin(t);
    const double tilt = radians(kRingTiltDegrees);
    const QPointF c = sceneCentre(w, h);
    // With y growing downwards this lifts the right end: angle 0 lands about 0.396 w right of the
    // centre and 0.056 w above it.
    return {c.x() + dx * std::cos(tilt) + dy * std::sin(tilt), c.y() + dy * std::cos(tilt) - dx * std::sin(tilt)};
}

// A linear congruential generator: each state follows from the one before, so a larger count only
// extends the same sequence.
QList<double> starDraws(int seed, int count)
{
    // Adding one keeps seed 0 from starting at state zero. The unsigned arithmetic wraps at 64
    // bits, here and in the loop, which is well defined.
    quint64 state = (static_cast<quint64>(seed) + 1) * 0x9E3779B97F4A7C15ULL;
    QList<double> draws;
    draws.reserve(count);
    for (int i = 0; i < count; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Uses the upper 31 bits, as the low bits of such a generator repeat after short periods.
        // A shifted value of 123456 leaves 3456 and gives 0.3456; results run from 0 to 0.9999.
        draws.append(static_cast<double>((state >> 33) % 10000) / 10000.0);
    }
    return draws;
}

QList<Star> starDust(int seed, double w, double h)
{
    // Four draws per star, in fixed places: x, y and one for each of the two remaining values.
    // Another draw in between would change the whole field.
    const QList<double> u = starDraws(seed, kStars * 4);
    QList<Star> stars;
    stars.reserve(kStars);
    for (int i = 0; i < kStars; ++i) {
        const double r = u[4 * i + 2];
        // Cubing favours small values: a draw of 0.5 gives 0.4875 in a range from 0.35 to just
        // under 1.45. The last value runs from 0.18 to just under 0.73.
        stars.append({QPointF(u[4 * i] * w, u[4 * i + 1] * h), r * r * r * 1.1 + 0.35, u[4 * i + 3] * 0.55 + 0.18});
    }
    return stars;
}

QColor blendColor(const QColor &base, const QColor &toward, double fraction)
{
    // An invalid colour counts as white. toRgb brings colours given in another model, such as HSV,
    // to the same parts before mixing.
    const QColor a = base.isValid() ? base.toRgb() : QColor(Qt::white);
    const QColor b = toward.isValid() ? toward.toRgb() : QColor(Qt::white);
    const double f = std::clamp(fraction, 0.0, 1.0);
    // Fraction 0 gives the base, 1 the other colour; from 1.0 towards 0.0 at 0.25 gives 0.75.
    // Alpha is mixed the same way.
    auto mix = [f](double x, double y) { return x * (1 - f) + y * f; };
    QColor out;
    out.setRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())), float(mix(a.blueF(), b.blueF())),
                float(mix(a.alphaF(), b.alphaF())));
    return out;
}

} // namespace FeatureArtTables
