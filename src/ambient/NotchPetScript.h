#pragma once

#include "ambient/PetSprites.h"

#include <QImage>

#include <functional>
#include <vector>

// Where the notch pets go: between two x positions, sitting in the middle, or pacing a lane.
struct NotchPetPath final
{
    enum class Kind { roam, sit, lane };
    Kind kind = Kind::sit;
    double left = 0;
    double right = 0;

    static NotchPetPath roam(double left, double right) { return {Kind::roam, left, right}; }
    friend bool operator==(const NotchPetPath &, const NotchPetPath &) = default;
};

// One pet's looping performance on the closed notch, every frame rendered once up front.
class NotchPetScript final
{
public:
    struct Frame
    {
        QImage image;
        double duration = 0;
    };
    struct Key
    {
        double time = 0;
        double value = 0;
        friend bool operator==(const Key &, const Key &) = default;
    };
    // Paints one frame; a null image is a frame that could not be made.
    using Renderer = std::function<QImage(PetKind, const PetPose &, int phase, bool blink)>;

    NotchPetScript(PetKind kind, double x, Renderer render = {});

    void walkTo(double target);
    void sit(double seconds) { rest(seconds, false); }
    void sleep(double seconds) { rest(seconds, true); }

    PetKind kind;
    double x;
    double start;
    // A frame that could not be made keeps its time and shows the image before it, so the
    // frames never drift from their key times.
    std::vector<Frame> frames;
    std::vector<Key> places;
    std::vector<Key> turns;
    double clock = 0;
    bool facingLeft = false;
    static constexpr double pace = 20;

    // The script of pet `index` of `count` for a path about `mid`. `coin` decides whether a lone
    // roaming pet starts at the right end.
    static NotchPetScript forPath(PetKind kind, int index, int count, const NotchPetPath &path, double mid,
                                  const std::function<bool()> &coin, Renderer render = {});

    // The frame showing at `seconds` into the loop.
    const Frame *frameAt(double seconds) const;
    double length() const { return std::max(0.1, clock); }

private:
    void rest(double seconds, bool asleep);
    void addFrame(const PetPose &pose, int phase, bool blink, double duration);
    Renderer m_render;
};

// A 40 x 30 frame painted by the kind's painter.
QImage renderPetFrame(PetKind kind, const PetPose &pose, int phase, bool blink);
