/*
 * Computes the motion of a damped spring in closed form and hands it to Qt as an easing curve.
 * Constructing a SpringCurve first searches for the settling time, then claims a slot in a
 * process-wide table, whose function replays the spring for QEasingCurve. Slots are never given
 * back, so once all are taken a new spring keeps its duration but gets a plain ease-out.
 */
#include "look/Animations.h"

#include "platform/Log.h"

#include <QMutex>
#include <QPointF>
#include <QVariantAnimation>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace {

constexpr double kSettleTolerance = 0.001;
// The search for the settling time starts here; a spring still outside the tolerance at 10 s is
// cut off at 10001 ms.
constexpr double kLongestSeconds = 10.0;

// Position at `t` of a spring released at rest from 0 towards 1. Critical damping needs its own
// formula: at exactly 1 both `wd` and `r2 - r1` would be zero, and the other two divide by them. A
// response that is zero, negative or NaN counts as already arrived.
double springValue(double response, double damping, double t)
{
    if (!(response > 0))
        return 1.0;
    if (t <= 0)
        return 0.0;
    const double w0 = 2 * M_PI / response;
    const double z = damping;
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

// QEasingCurve takes a plain function for a custom curve, with no room for parameters, and its
// Bézier splines misbehave with many segments. So each distinct spring gets one of a few
// slots, each with a function of its own that reads the slot's parameters.
struct Slot
{
    double response = 0;
    double damping = 0;
    double seconds = 0;
};

constexpr int kSlotCount = 16;
Slot g_slots[kSlotCount];
int g_slotsUsed = 0;
QMutex g_slotsMutex;

template <int I>
qreal slotEasing(qreal progress)
{
    // Read without the mutex: a slot is filled before its function is handed out and not written
    // again. The end returns exactly 1, since the spring itself may still be a thousandth off
    // there.
    const Slot &slot = g_slots[I];
    return progress >= 1 ? 1.0 : springValue(slot.response, slot.damping, progress * slot.seconds);
}

template <int... I>
constexpr std::array<QEasingCurve::EasingFunction, sizeof...(I)> slotFunctions(
    std::integer_sequence<int, I...>)
{
    return {&slotEasing<I>...};
}

constexpr auto kSlotFunctions = slotFunctions(std::make_integer_sequence<int, kSlotCount>());

std::optional<QEasingCurve::EasingFunction> slotFor(double response, double damping,
                                                     double seconds)
{
    QMutexLocker lock(&g_slotsMutex);
    // `seconds` is not compared, as it follows from the other two.
    for (int i = 0; i < g_slotsUsed; ++i) {
        if (g_slots[i].response == response && g_slots[i].damping == damping)
            return kSlotFunctions[i];
    }
    if (g_slotsUsed == kSlotCount)
        return std::nullopt;
    g_slots[g_slotsUsed] = {response, damping, seconds};
    return kSlotFunctions[g_slotsUsed++];
}

} // namespace

SpringCurve::SpringCurve(double response, double dampingFraction)
    : m_response(response)
    // An undamped spring never settles; keep a trace of damping so the animation ends.
    , m_damping(std::max(dampingFraction, 0.01))
{
    if (!(m_response > 0))
        return;

    // Searched backwards, because a spring that overshoots passes through the tolerance band
    // before it settles; a forward search would stop at that first crossing.
    int lastOutside = 0;
    for (int ms = int(kLongestSeconds * 1000); ms >= 0; --ms) {
        if (std::abs(1.0 - value(ms / 1000.0)) > kSettleTolerance) {
            lastOutside = ms;
            break;
        }
    }
    m_durationMs = std::max(1, lastOutside + 1);

    if (const auto function = slotFor(m_response, m_damping, m_durationMs / 1000.0)) {
        m_easing.setCustomType(*function);
    } else {
        logLine(QStringLiteral("too many distinct springs; this one eases out instead"));
        m_easing = easeOutCurve();
    }
}

double SpringCurve::value(double t) const
{
    return springValue(m_response, m_damping, t);
}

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
    // The two belong together: the easing spans exactly this duration, so another duration would
    // play the spring faster or slower.
    animation.setDuration(m_durationMs);
    animation.setEasingCurve(m_easing);
}

const SpringCurve &notchSpring()
{
    // These values overshoot by about 1 percent, roughly 0.33 s after the start.
    static const SpringCurve spring(0.38, 0.82);
    return spring;
}

QEasingCurve easeOutCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}
