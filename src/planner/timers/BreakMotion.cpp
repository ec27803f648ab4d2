/*
 * Computes the break screen's ring, label and glow motion purely from elapsed seconds. Each time
 * is first wrapped into its cycle, then mapped through an easing curve, linear keyframes or a path
 * round an ellipse. Nothing changes between calls, so views may ask for any moment in any order.
 */
#include "planner/timers/BreakMotion.h"

#include <QEasingCurve>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double labelBand = 22;
constexpr double labelGap = 16;
constexpr double ringBottom = labelBand + labelGap;

double wrapped(double value, double period)
{
    if (!std::isfinite(value) || !(period > 0))
        return 0;
    const double r = std::fmod(value, period);
    // fmod keeps the sign of the value: -3 with a period of 10 leaves -3, which becomes 7.
    return r < 0 ? r + period : r;
}

const QEasingCurve &easeInEaseOut()
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve;
}

// Linear keyframes: values at key times (0...1).
double keyframes(double t, const std::vector<double> &times, const std::vector<double> &values)
{
    // Takes the first stretch ending at or after t, so key times must ascend; a t past the last
    // one gets the final value.
    for (size_t i = 1; i < times.size(); ++i) {
        if (t <= times[i]) {
            const double span = times[i] - times[i - 1];
            const double f = span > 0 ? (t - times[i - 1]) / span : 1;
            return values[i - 1] + (values[i] - values[i - 1]) * f;
        }
    }
    return values.back();
}

// The point at `share` (0...1) of the ellipse's length, going round at an even pace from the
// rightmost point, upwards first, in bottom-left-origin coordinates.
QPointF pointAlongEllipse(const QRectF &ellipse, double share)
{
    constexpr int samples = 256;
    const QPointF centre = ellipse.center();
    const double a = ellipse.width() / 2;
    const double b = ellipse.height() / 2;
    auto at = [&](double angle) { return QPointF(centre.x() + a * std::cos(angle), centre.y() + b * std::sin(angle)); };
    // Equal angle steps do not cover equal lengths on an ellipse. The running chord lengths are
    // tabulated here, then searched for the target length and turned back into an angle.
    std::array<double, samples + 1> lengths{};
    QPointF previous = at(0);
    for (int i = 1; i <= samples; ++i) {
        const QPointF p = at(2 * std::numbers::pi * i / samples);
        lengths[i] = lengths[i - 1] + std::hypot(p.x() - previous.x(), p.y() - previous.y());
        previous = p;
    }
    // An ellipse of no size has no length to share out.
    if (!(lengths[samples] > 0))
        return centre;
    const double target = share * lengths[samples];
    const auto upper = std::lower_bound(lengths.begin(), lengths.end(), target);
    // A share of 0 finds entry 0, which has no predecessor; starting at 1 keeps the lookup of i -
    // 1 valid.
    const int i = std::clamp(int(upper - lengths.begin()), 1, samples);
    const double span = lengths[i] - lengths[i - 1];
    const double f = span > 0 ? (target - lengths[i - 1]) / span : 0;
    return at(2 * std::numbers::pi * (i - 1 + f) / samples);
}

} // namespace

BreathRingLayout breathRingLayout(QSizeF size)
{
    const double w = std::max(0.0, size.width());
    const double h = std::max(0.0, size.height());
    // A frame 100 wide and 200 high gives a diameter of 100 and a ring from y 62 to 162. At a
    // height of 38 or less the ring has no size.
    const double d = std::max(0.0, std::min(w, h - ringBottom));
    return {QRectF(w / 2 - d / 2, h - ringBottom - d, d, d), QRectF(0, h - labelBand, w, labelBand)};
}

double breathScale(double elapsed)
{
    const double t = wrapped(elapsed, breathSeconds) / breathSeconds;
    constexpr double low = 0.84;
    // Progress is rescaled to 0...1 within each stretch: both 2 s and 7 s are halfway through
    // theirs, giving 0.92.
    if (t <= 0.4)
        return low + (1 - low) * easeInEaseOut().valueForProgress(t / 0.4);
    return 1 - (1 - low) * easeInEaseOut().valueForProgress((t - 0.4) / 0.6);
}

double breatheInOpacity(double elapsed)
{
    const double t = wrapped(elapsed, breathSeconds) / breathSeconds;
    // Over the 10 s cycle it fades in until 0.4 s, holds until 3.6 s and is gone at 4 s.
    return keyframes(t, {0, 0.04, 0.36, 0.4, 1}, {0, 1, 1, 0, 0});
}

double breatheOutOpacity(double elapsed)
{
    const double t = wrapped(elapsed, breathSeconds) / breathSeconds;
    return keyframes(t, {0, 0.4, 0.44, 0.96, 1}, {0, 0, 1, 1, 0});
}

const std::array<FlowGlow, 4> &flowGlows()
{
    static const std::array<FlowGlow, 4> glows{{
        {QColor::fromRgbF(1.0f, 0.58f, 0.24f), 0.9, QRectF(0.05, 0.10, 0.50, 0.45), 64},
        {QColor::fromRgbF(0.32f, 0.28f, 0.95f), 1.0, QRectF(0.40, 0.35, 0.50, 0.50), 82},
        {QColor::fromRgbF(0.10f, 0.62f, 0.62f), 0.8, QRectF(0.15, 0.45, 0.60, 0.40), 96},
        {QColor::fromRgbF(0.85f, 0.32f, 0.55f), 0.7, QRectF(0.50, 0.00, 0.40, 0.50), 74},
    }};
    return glows;
}

QPointF flowGlowCentre(int index, double elapsed, QSizeF size)
{
    const FlowGlow &glow = flowGlows().at(size_t(std::clamp(index, 0, 3)));
    const double w = size.width();
    const double h = size.height();
    const QRectF ellipse(glow.ellipse.x() * w, glow.ellipse.y() * h, glow.ellipse.width() * w,
                         glow.ellipse.height() * h);
    // Glow 2 has a period of 96 s, so it starts 48 s ahead, half way round.
    const double share = wrapped(elapsed + index * glow.period / 4, glow.period) / glow.period;
    const QPointF up = pointAlongEllipse(ellipse, share);
    // Flips y from bottom-left to top-down coordinates: 30 in a height of 100 becomes 70.
    return {up.x(), h - up.y()};
}

double flowGlowRadius(int index, QSizeF size)
{
    // An index outside 0...3 takes the nearest glow's entry.
    const FlowGlow &glow = flowGlows().at(size_t(std::clamp(index, 0, 3)));
    return std::max(size.width(), size.height()) * glow.sizeFactor / 2;
}

double flowGlowOpacity(int index, double elapsed)
{
    const FlowGlow &glow = flowGlows().at(size_t(std::clamp(index, 0, 3)));
    const double leg = glow.period / 4;
    // With a period of 64 s a leg lasts 16 s; at 24 s t is 1.5, f is 0.5 and the opacity 0.825.
    const double t = wrapped(elapsed, 2 * leg) / leg; // 0...2: up, then down
    const double f = t <= 1 ? t : 2 - t;
    return 0.65 + 0.35 * f;
}
