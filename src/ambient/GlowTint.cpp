/*
 * Gives the glow its colours, its strength and its movement over time. A tint yields its base
 * colour, from which the stroke and the media highlight follow, and a list of tints yields one
 * style and a key. The timing functions keep no state: each computes its value from the seconds
 * passed in, so any moment can be drawn on its own.
 */
#include "ambient/GlowTint.h"

#include <array>
#include <cmath>

namespace {

double easeInOut(double t)
{
    // The render server's ease-in-out timing curve, close enough for a breathing line.
    return t * t * (3 - 2 * t);
}

// Back and forth over `period` each way, eased.
double swingAt(double seconds, double period)
{
    // The phase runs from 0 to 2 and its second half is folded back. With a period of 2.2, 3.3 s
    // gives 1.5, folded to 0.5, which eases to 0.5. Negative times count as 0.
    const double cycle = std::fmod(std::max(0.0, seconds), 2 * period) / period;
    return easeInOut(cycle <= 1 ? cycle : 2 - cycle);
}

} // namespace

QColor NotchGlowTint::base() const
{
    switch (kind) {
    case Kind::media: return color.isValid() ? color : QColor::fromRgbF(1.0f, 0.58f, 0.24f);
    case Kind::claude: return QColor::fromRgbF(1.0f, 0.52f, 0.2f);
    case Kind::chatGPT: return QColor::fromRgbF(0.92f, 0.92f, 0.92f);
    case Kind::update: return QColor::fromRgbF(0.25f, 0.56f, 1.0f);
    }
    return Qt::white;
}

QColor NotchGlowTint::highlight() const
{
    switch (kind) {
    case Kind::media: {
        const QColor c = base().toRgb();
        // Each channel covers 55 % of its distance to 1, so 0.2 becomes 0.64 and a full channel
        // stays as it is.
        const auto towardsWhite = [](float v) { return v + (1.0f - v) * 0.55f; };
        return QColor::fromRgbF(towardsWhite(c.redF()), towardsWhite(c.greenF()), towardsWhite(c.blueF()));
    }
    case Kind::claude: return QColor::fromRgbF(1.0f, 0.8f, 0.55f);
    case Kind::chatGPT: return Qt::white;
    case Kind::update: return QColor::fromRgbF(0.68f, 0.84f, 1.0f);
    }
    return Qt::white;
}

double NotchGlowTint::strokeAlpha(bool orbit) const
{
    if (kind == Kind::chatGPT)
        return orbit ? 0.44 : 0.55;
    return orbit ? 0.76 : 0.95;
}

QColor NotchGlowTint::stroke(bool orbit) const
{
    QColor c = base();
    c.setAlphaF(float(strokeAlpha(orbit)));
    return c;
}

QString glowTintsKey(const QList<NotchGlowTint> &tints)
{
    QString key;
    // The order of the tints counts: the same tints swapped give another key.
    for (const NotchGlowTint &tint : tints)
        key += QLatin1Char('|') + QString::number(int(tint.kind)) + tint.color.name(QColor::HexArgb);
    return key;
}

GlowStyle GlowStyle::of(const QList<NotchGlowTint> &tints)
{
    // An empty list is styled as claude, so first() is never called on it.
    NotchGlowTint styleTint = tints.isEmpty() ? NotchGlowTint::claude() : tints.first();
    if (tints.contains(NotchGlowTint::claude()))
        styleTint = NotchGlowTint::claude();
    if (styleTint.kind != NotchGlowTint::Kind::chatGPT)
        return {};
    return {1.2, 6, 0.3, 0.3, 0.8};
}

double glowBreath(const NotchGlowTint &first, const GlowStyle &style, double seconds)
{
    if (first.kind != NotchGlowTint::Kind::media)
        return style.breatheFrom + (style.breatheTo - style.breatheFrom) * swingAt(seconds, 2.2);
    // The first and last values are both 0.4, so the loop closes without a step.
    static constexpr std::array<double, 10> values{0.4, 1, 0.55, 0.9, 0.45, 0.8, 1, 0.6, 0.95, 0.4};
    static constexpr std::array<double, 10> times{0, 0.1, 0.22, 0.32, 0.45, 0.55, 0.64, 0.78, 0.88, 1};
    const double t = std::fmod(std::max(0.0, seconds), 3.4) / 3.4;
    size_t i = 0;
    // The bound stops i at 8, so times[i + 1] stays inside the table. At 0.544 s t is 0.16,
    // halfway from 0.1 to 0.22, and the result is halfway from 1 to 0.55: 0.775.
    while (i + 2 < times.size() && t >= times[i + 1])
        ++i;
    const double span = times[i + 1] - times[i];
    return values[i] + (values[i + 1] - values[i]) * easeInOut((t - times[i]) / span);
}

double glowSwing(double seconds)
{
    return swingAt(seconds, 3.0);
}
