/*
 * Turns a damped spring into something a QVariantAnimation can play: a duration and a Bézier
 * easing curve. The constructor does the costly work once, sampling the closed-form position and
 * speed of a spring released at rest from 0 towards 1. Applying the curve afterwards only hands
 * over the stored results, so one instance can serve many animations.
 */
#include "notch/Animations.h"

#include <QPointF>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSettleTolerance = 0.001;
constexpr double kLongestSeconds = 10.0;
constexpr int kSegments = 48;

} // namespace

SpringCurve::SpringCurve(double response, double dampingFraction)
    : m_response(response)
    // An undamped spring never settles; keep a trace of damping so the animation ends.
    , m_damping(std::max(dampingFraction, 0.01))
    , m_easing(QEasingCurve::BezierSpline)
{
    // Written as a negation so that NaN takes this path too, along with zero and negative values.
    if (!(m_response > 0)) {
        m_easing = QEasingCurve(QEasingCurve::Linear);
        return;
    }

    // Searches backwards for the last millisecond outside the tolerance. A forward search would
    // stop where an overshooting spring first crosses its target, long before it settles. A spring
    // still moving at the ten-second limit gets 10001 ms.
    int lastOutside = 0;
    for (int ms = int(kLongestSeconds * 1000); ms >= 0; --ms) {
        const double t = ms / 1000.0;
        if (std::abs(1.0 - value(t)) > kSettleTolerance) {
            lastOutside = ms;
            break;
        }
    }
    m_durationMs = std::max(1, lastOutside + 1);

    // Each segment is the cubic Hermite piece through the spring's positions and speeds at its
    // ends, written as a Bézier in (progress, value) space.
    const double total = m_durationMs / 1000.0;
    const double step = total / kSegments;
    for (int i = 0; i < kSegments; ++i) {
        const double t0 = i * step;
        const double t1 = (i + 1) * step;
        const double y0 = value(t0);
        // The last segment is pinned to value 1 and speed 0, so the animation lands exactly on its
        // target although the spring itself may still be up to 0.001 away.
        const double y1 = i + 1 == kSegments ? 1.0 : value(t1);
        const double m0 = velocity(t0);
        const double m1 = i + 1 == kSegments ? 0.0 : velocity(t1);
        // Control points sit a third of a step from each end, along the tangent there. Only time
        // is divided by the total; values stay as they are and may exceed 1 during an overshoot.
        const QPointF c1((t0 + step / 3) / total, y0 + m0 * step / 3);
        const QPointF c2((t1 - step / 3) / total, y1 - m1 * step / 3);
        m_easing.addCubicBezierSegment(c1, c2, QPointF(t1 / total, y1));
    }
}

double SpringCurve::value(double t) const
{
    if (!(m_response > 0))
        return 1.0;
    if (t <= 0)
        return 0.0;
    const double w0 = 2 * M_PI / m_response;
    const double z = m_damping;
    // The three damping cases can't be merged: at exactly 1, both wd and root would be zero and
    // the other formulas would divide by zero.
    if (z < 1) {
        const double a = z * w0;
        const double wd = w0 * std::sqrt(1 - z * z);
        return 1 - std::exp(-a * t) * (std::cos(wd * t) + a / wd * std::sin(wd * t));
    }
    if (z == 1)
        return 1 - std::exp(-w0 * t) * (1 + w0 * t);
    const double root = std::sqrt(z * z - 1);
    const double r1 = -w0 * (z - root);
    const double r2 = -w0 * (z + root);
    return 1 - (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
}

// The derivative of value() case by case; a change to one formula needs the matching change in the
// other, or the segments' tangents no longer fit.
double SpringCurve::velocity(double t) const
{
    if (!(m_response > 0) || t <= 0)
        return 0.0;
    const double w0 = 2 * M_PI / m_response;
    const double z = m_damping;
    if (z < 1) {
        const double a = z * w0;
        const double wd = w0 * std::sqrt(1 - z * z);
        return w0 * w0 / wd * std::exp(-a * t) * std::sin(wd * t);
    }
    if (z == 1)
        return w0 * w0 * t * std::exp(-w0 * t);
    const double root = std::sqrt(z * z - 1);
    const double r1 = -w0 * (z - root);
    const double r2 = -w0 * (z + root);
    return -r1 * r2 * (std::exp(r1 * t) - std::exp(r2 * t)) / (r2 - r1);
}

void SpringCurve::apply(QVariantAnimation &animation) const
{
    animation.setDuration(m_durationMs);
    animation.setEasingCurve(m_easing);
}

const SpringCurve &notchSpring()
{
    // Damping below 1 makes this spring overshoot, by about 1% of the distance.
    static const SpringCurve spring(0.38, 0.82);
    return spring;
}

QEasingCurve easeOutCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The first control point lies on the start and the second is level with the end, so motion
    // starts fast and slows to a stop.
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}
