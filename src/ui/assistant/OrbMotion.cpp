/*
 * Computes the orb's shader inputs frame by frame. Each step advances the clock, eases hover and
 * pointer toward the targets the owner sets, then eases pulse and glow toward what the mood asks
 * for; resize and setHalo write their values at once.
 */
#include "ui/assistant/OrbMotion.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kTau = 6.28318530718f;
} // namespace

int OrbMotion::preferredRate(double widthPoints, SphereMood mood)
{
    if (widthPoints >= 90)
        return 30;
    return mood == SphereMood::rest ? 12 : 24;
}

QSize OrbMotion::drawableSize(const QSizeF &points, double scale)
{
    if (points.width() <= 0 || points.height() <= 0)
        return {};
    const double s = std::min(scale, 2.0);
    // The height follows the clamped width, which keeps the proportions: 400 by 200 points at
    // scale 3 uses scale 2, so 800 pixels become 640 and the height 320.
    const int w = std::clamp(int(std::lround(s * points.width())), 1, 640);
    const int h = std::max(1, int(std::lround(points.height() * w / points.width())));
    return {w, h};
}

OrbMotion::Targets OrbMotion::moodTargets(SphereMood mood, float b, bool halo, float level)
{
    switch (mood) {
    case SphereMood::rest:
        return {0, halo ? 0.2f : 0.f, 4};
    case SphereMood::thinking: {
        const float w = 0.5f - 0.5f * std::cos(kTau * b / 2.6f);
        return {0.35f * w, 0.32f + 0.25f * w, 4};
    }
    case SphereMood::talking: {
        // Two wave terms, bounded by 1 and 0.3, are summed, so the cap keeps the pulse within 1.
        const float m = std::min(1.f, std::abs(std::sin(7.3f * b)) * (0.55f + 0.45f * std::sin(1.7f * b + 0.6f))
                                          + 0.3f * std::abs(std::sin(12.9f * b + 1.1f)) * (0.5f + 0.5f * std::sin(0.9f * b)));
        return {m, 0.5f + 0.4f * m, 16};
    }
    case SphereMood::asking: {
        // Squaring w sharpens the beat: at w 0.5 the pulse is 0.125, a quarter of its peak.
        const float w = 0.5f - 0.5f * std::cos(kTau * b / 1.5f);
        return {0.5f * w * w, 0.45f + 0.4f * w * w, 4};
    }
    case SphereMood::listening:
        return {level, 0.4f + 0.5f * level, 18};
    }
    return {};
}

OrbMotion::OrbMotion(int skyStart)
{
    uniforms.time = 13.f * float(skyStart);
}

void OrbMotion::setHalo(bool on)
{
    halo = on;
    uniforms.scale = on ? 0.74f : 1.f;
}

void OrbMotion::resize(const QSizeF &points, double scale)
{
    const QSize size = drawableSize(points, scale);
    // An empty view keeps the last values, which also avoids dividing by a zero height.
    if (size.isEmpty())
        return;
    uniforms.resolution = float(size.height());
    uniforms.aspect = std::max(1.f, float(size.width()) / float(size.height()));
}

void OrbMotion::step(float dt)
{
    uniforms.time += dt;
    // The exponential makes this easing independent of the frame rate: a dt of 0.1 closes 39% of
    // the gap, and 0 closes none.
    uniforms.hoverStrength += (1 - std::exp(-5 * dt)) * (targetHover - uniforms.hoverStrength);
    uniforms.hoverRoll += uniforms.hoverStrength * dt * 0.2f;
    uniforms.pointer[0] += float(target.x() - uniforms.pointer[0]) * 0.06f;
    uniforms.pointer[1] += float(target.y() - uniforms.pointer[1]) * 0.06f;
    stepMood(dt);
}

void OrbMotion::stepMood(float dt)
{
    beat += dt;
    const Targets t = moodTargets(mood, beat, halo, mood == SphereMood::listening && level ? level() : 0.f);
    uniforms.pulse += (1 - std::exp(-t.rate * dt)) * (t.pulse - uniforms.pulse);
    uniforms.glow += (1 - std::exp(-5 * dt)) * (t.glow - uniforms.glow);
}
