#pragma once

#include "ui/assistant/OrbMotion.h"

#include <QString>

#include <functional>

class QWidget;

// The orb's GPU surface: a widget on Qt's OpenGL modules in a library of its own, which the app
// opens when an orb first draws on the GPU (see platform/AppLibrary.h), so an app whose orbs never
// draw loads none of OpenGL's Qt modules. It takes none of our symbols: what it needs of its orb
// comes through these.
struct SpaceSurfaceHooks final
{
    // The shader's inputs, read at each frame; the orb outlives its surface.
    const SpaceUniforms *uniforms = nullptr;
    // After each frame drawn.
    std::function<void()> drawn;
    // The shaders did not build, with the compiler's log; comes queued, so the orb may delete the
    // surface there.
    std::function<void(const QString &log)> failed;
};

// The library's entry: a transparent child of `parent` that takes no clicks, owned by it.
extern "C" __attribute__((visibility("default"))) QWidget *ombrel_make_space_surface(QWidget *parent,
                                                                                   const SpaceSurfaceHooks &hooks);
