#pragma once

#include "ambient/GlowTint.h"
#include "ui/ambient/LayerAnimationView.h"

// A glowing line along the notch outline, hanging from the top with 12 points of room at the
// sides and below, with a highlight (two, for two tints) sweeping along it from left to right.
// Made for one look; its owner makes a new one for another. `inside` draws the line just inside
// the outline, for a panel cut to its shape where a soft glow outside cannot show.
class NotchGlow final : public LayerAnimationView
{
    Q_OBJECT

public:
    struct Config
    {
        QSizeF size;
        double topRadius = 0;
        double bottomRadius = 0;
        double gap = 0;
        QList<NotchGlowTint> tints;
        bool inside = false;

        friend bool operator==(const Config &, const Config &) = default;
    };

    explicit NotchGlow(const Config &config, QWidget *parent = nullptr);

    const Config &config() const { return m_config; }
    QSize sizeHint() const override;

    // The frame rate the breathing and the sweep run at.
    static constexpr double framesPerSecond = 20;
    static constexpr double margin = 12;

private:
    Config m_config;
};
