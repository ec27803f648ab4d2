#pragma once

#include "assistant/SphereMood.h"

#include <QPointF>
#include <QSize>

#include <functional>

// The orb's shader inputs, in the order the shader declares them.
struct SpaceUniforms
{
    float pointer[2] = {0, 0};
    float time = 0;
    float hoverStrength = 0;
    float hoverRoll = 0;
    float resolution = 1;
    float aspect = 1;
    float refractionStrength = 0.8f;
    float aberrationStrength = 0.032f;
    float starDensity = 12;
    float drift = 0.55f;
    float interaction = 0.065f;
    float scale = 1;
    float pulse = 0;
    float glow = 0;
};

// How the orb moves from frame to frame: its clock, hover, pointer and mood. No drawing here.
class OrbMotion final
{
public:
    // Frames per second: 30 from 90 points wide, else 12 at rest and 24 in any other mood.
    static int preferredRate(double widthPoints, SphereMood mood);
    // The drawable for a view of `points` at backing `scale`: at most 2× and 640 pixels wide.
    static QSize drawableSize(const QSizeF &points, double scale);

    struct Targets
    {
        float pulse = 0;
        float glow = 0;
        float rate = 4;
    };
    static Targets moodTargets(SphereMood mood, float beat, bool halo, float level);

    // Each orb starts on its own part of the sky: 13 × a random whole number from 0 to 6.
    explicit OrbMotion(int skyStart);

    SpaceUniforms uniforms;
    SphereMood mood = SphereMood::rest;
    bool halo = false;
    float beat = 0;
    float targetHover = 0;
    QPointF target;
    std::function<float()> level;

    void setHalo(bool halo);
    void resize(const QSizeF &points, double scale);
    // One step of `dt` seconds (the caller caps it at 0.1 and passes 0 for a first frame).
    void step(float dt);
    void stepMood(float dt);
};
