#pragma once

#include "ambient/GlowTint.h"
#include "ui/ambient/LayerAnimationView.h"

#include <QPainterPath>

// A glowing line round a rounded rectangle (a capsule or circle when the radius is large) of
// `size`, centred in the view, with a comet of highlight (two, for two tints) orbiting on it:
// one turn in 3.6 s, 2.8 s for media. The turn is drawn once into a cycle of images. Made for one
// look; its owner makes a new one for another. `inside` keeps the line inside the shape, for a
// panel cut to it. Takes no pointer events.
class OrbitGlow final : public LayerAnimationView
{
    Q_OBJECT

public:
    struct Config
    {
        QSizeF size;
        double radius = 0;
        QList<NotchGlowTint> tints;
        bool inside = false;

        friend bool operator==(const Config &, const Config &) = default;
    };

    explicit OrbitGlow(const Config &config, QWidget *parent = nullptr);

    const Config &config() const { return m_config; }
    // The outline, for a view of `bounds`.
    static QPainterPath outline(const Config &config, const QSizeF &bounds);
    // Seconds per turn.
    static double turnSeconds(const QList<NotchGlowTint> &tints);

    static constexpr double framesPerSecond = 15;

private:
    Config m_config;
};
