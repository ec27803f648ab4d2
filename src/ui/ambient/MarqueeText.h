#pragma once

#include "ui/ambient/LayerAnimationView.h"

// A line of semibold text in the primary white: centred and still when it fits, else scrolling
// to the left at 28 points a second with a 36-point gap between its two copies, fading out over
// the outer tenth on each side. Never updated: its owner makes a new one for a new text.
class MarqueeText final : public LayerAnimationView
{
    Q_OBJECT

public:
    MarqueeText(const QString &text, double fontSize, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    // The text moves (it is wider than the view).
    bool scrolls() const { return scene().framesPerSecond > 0; }

    static constexpr double pointsPerSecond = 28;
    static constexpr double gap = 36;
    static constexpr double framesPerSecond = 30;

private:
    QString m_text;
};
