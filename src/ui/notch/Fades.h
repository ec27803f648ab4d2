#pragma once

#include <QEasingCurve>

class QWidget;

// The fades views come and go with: an opacity effect that lives only for the fade, so a
// settled view is drawn without one.

// Shows `widget` fading in from nothing after `delayMs`.
void fadeIn(QWidget *widget, int delayMs, int durationMs, QEasingCurve::Type curve = QEasingCurve::OutCubic);
// Fades `widget` out and then deletes it; it stops taking the pointer at once.
void fadeOutAndDelete(QWidget *widget, int durationMs, QEasingCurve::Type curve = QEasingCurve::InCubic);
