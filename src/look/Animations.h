#pragma once

#include <QEasingCurve>

class QVariantAnimation;

// A damped spring moving from 0 to 1, described the way designers tune it: `response` is the
// period of the undamped oscillation in seconds, `dampingFraction` 1 is critically damped,
// less overshoots, more creeps. As an easing curve it runs over the time the spring takes to
// settle.
class SpringCurve final
{
public:
    SpringCurve(double response, double dampingFraction);

    double response() const { return m_response; }
    double dampingFraction() const { return m_damping; }

    // Position and speed (per second) `seconds` after the start.
    double value(double seconds) const;
    double velocity(double seconds) const;

    // Time until the spring stays within a thousandth of its target, in milliseconds.
    int durationMs() const { return m_durationMs; }
    // Progress over durationMs(); overshoots above 1 where the spring does.
    const QEasingCurve &easingCurve() const { return m_easing; }
    // Gives an animation this spring's duration and easing.
    void apply(QVariantAnimation &animation) const;

private:
    double m_response;
    double m_damping;
    int m_durationMs = 0;
    QEasingCurve m_easing{QEasingCurve::Linear};
};

// The shell's one spring: opening and closing the notch, notices, toasts and alerts
// (response 0.38 s, damping fraction 0.82). Made once.
const SpringCurve &notchSpring();

// The standard ease-out timing curve, a cubic Bézier through (0, 0), (0.58, 1).
QEasingCurve easeOutCurve();
