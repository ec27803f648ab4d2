#pragma once

#include "ui/ambient/LayerAnimationView.h"

#include <QColor>
#include <QStringList>

// A glyph that cycles through its style's frames (0.12 s each, at most 10 frames a second)
// while `animating`, else shows the style's resting frame. Never updated: its owner makes a new
// one when the animating state flips.
class GlyphSpinner final : public LayerAnimationView
{
    Q_OBJECT

public:
    struct Style
    {
        QStringList frames;
        int restingFrame = 0;
        QColor color;

        static const Style &claude();
        static const Style &chatGPT();
        static const Style &assistant();
    };

    GlyphSpinner(const Style &style, double size, bool animating, QWidget *parent = nullptr);

    bool isAnimating() const { return m_animating; }
    const Style &style() const { return m_style; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr double frameSeconds = 0.12;
    static constexpr double maxFramesPerSecond = 10;

private:
    Style m_style;
    double m_size;
    bool m_animating;
};
