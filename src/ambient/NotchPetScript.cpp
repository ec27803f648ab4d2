/*
 * Builds a pet's loop as parallel tracks: pre-rendered frames with durations, position keys and
 * facing keys. Walks and rests append to these tracks at a running clock, so frame durations and
 * clock must advance by the same amounts. A path becomes a fixed sequence of such steps, and
 * playback wraps the time by the total length to find the frame showing.
 */
#include "ambient/NotchPetScript.h"

#include <cmath>

QImage renderPetFrame(PetKind kind, const PetPose &pose, int phase, bool blink)
{
    PixelCanvas canvas(40, 30);
    drawPet(canvas, kind, pose, phase, blink);
    return canvas.makeImage();
}

NotchPetScript::NotchPetScript(PetKind kind, double x, Renderer render)
    : kind(kind)
    , x(x)
    , start(x)
    , m_render(render ? std::move(render) : Renderer(renderPetFrame))
{
}

void NotchPetScript::addFrame(const PetPose &pose, int phase, bool blink, double duration)
{
    QImage image = m_render(kind, pose, phase, blink);
    // A null first frame has nothing before it to borrow, so it stays null in the list.
    if (image.isNull() && !frames.empty())
        image = frames.back().image;
    frames.push_back({std::move(image), duration});
}

void NotchPetScript::walkTo(double target)
{
    if (target == x)
        return;
    const bool left = target < x;
    // facingLeft starts out false, so the empty check is what records a first walk to the right.
    if (turns.empty() || left != facingLeft) {
        turns.push_back({clock, left ? -1.0 : 1.0});
        facingLeft = left;
    }
    places.push_back({clock, x});
    // Four frames a second at 20 units a second is one frame per 5 units: 16 units give round(3.2)
    // = 3 frames, or 0.75 s. Anything rounding to fewer takes two frames, or 0.5 s.
    int n = int(std::round(std::abs(target - x) / pace * 4));
    if (n < 3)
        n = 2;
    for (int k = 0; k < n; ++k) {
        addFrame(PetPose::stand(k % 4), (k / 2) % 2, false, 0.25);
        clock += 0.25;
    }
    x = target;
    places.push_back({clock, target});
}

void NotchPetScript::rest(double seconds, bool asleep)
{
    if (turns.empty())
        turns.push_back({0, 1});
    places.push_back({clock, x});
    double remaining = seconds;
    // Stopping at 0.05 s keeps rounding leftovers from becoming a sliver of a frame. sit(4) gives
    // 1.5, 1.5, a 0.3 blink and 0.7.
    for (int k = 0; remaining > 0.05; ++k) {
        // A sit blinks every third frame, briefly; a sleep never does.
        const bool blink = !asleep && k % 3 == 2;
        const double d = std::min(asleep ? 1.4 : (blink ? 0.3 : 1.5), remaining);
        addFrame(asleep ? PetPose::sleep() : PetPose::sit(), k % 2, blink, d);
        clock += d;
        remaining -= d;
    }
    places.push_back({clock, x});
}

NotchPetScript NotchPetScript::forPath(PetKind kind, int index, int count, const NotchPetPath &path, double mid,
                                       const std::function<bool()> &coin, Renderer render)
{
    NotchPetScript script(kind, mid, std::move(render));
    const bool second = index == 1 && count >= 2;
    switch (path.kind) {
    case NotchPetPath::Kind::sit:
        script.sit(8);
        script.sleep(14);
        script.sit(6);
        script.sleep(10);
        break;
    case NotchPetPath::Kind::lane: {
        const double c = count <= 1 ? mid : (index == 1 ? mid + 11 : mid - 11);
        if (second)
            script.sit(3);
        // Setting x directly adds no frames; the next walk's first key places the pet here. A
        // second pet has already sat at mid, so its sit ends and its walk begins with two keys at
        // the same time.
        script.x = c - 11;
        if (script.frames.empty())
            script.start = script.x;
        script.walkTo(c + 5);
        script.sit(9);
        script.walkTo(c - 5);
        script.sit(6);
        script.walkTo(c);
        script.sleep(16);
        script.sit(3);
        script.walkTo(c - 5);
        break;
    }
    case NotchPetPath::Kind::roam: {
        double e0 = path.left;
        double e1 = path.right;
        if (path.left == path.right) {
            if (count >= 2)
                e0 = e1 = index == 1 ? path.left + 11 : path.left - 11;
        } else if (count <= 1 ? (coin && coin()) : index == 1) {
            std::swap(e0, e1);
        }
        // With equal ends d is -1, and the later walk to e1 does nothing because the pet already
        // stands there.
        const double d = e1 > e0 ? 1 : -1;
        if (second)
            script.sit(4);
        script.x = e0 + 18 * d;
        if (script.frames.empty())
            script.start = script.x;
        script.walkTo(e0 - 5 * d);
        script.sit(6);
        script.walkTo(e0 + 5 * d);
        script.sit(4);
        script.walkTo(e0);
        script.sleep(14);
        script.sit(2);
        script.walkTo(e1);
        script.sit(7);
        script.walkTo(e1 + 5 * d);
        script.sleep(12);
        script.sit(3);
        script.walkTo(e1 - 5 * d);
        script.sit(5);
        script.walkTo(e0 + 18 * d);
        break;
    }
    }
    return script;
}

const NotchPetScript::Frame *NotchPetScript::frameAt(double seconds) const
{
    if (frames.empty())
        return nullptr;
    double t = std::fmod(std::max(seconds, 0.0), length());
    for (const Frame &frame : frames) {
        if (t < frame.duration)
            return &frame;
        t -= frame.duration;
    }
    // Reached when rounding leaves t at or just past the summed durations.
    return &frames.back();
}
