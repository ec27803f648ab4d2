#pragma once

#include "ambient/PetSprites.h"

#include <QtGlobal>

#include <map>
#include <optional>
#include <vector>

// The random draws of the pets' behaviour; tests give fixed ones.
class PetRandom
{
public:
    virtual ~PetRandom() = default;
    // Uniform in [0, 1).
    virtual double unit() = 0;
    // Uniform over a...b, inclusive.
    virtual int whole(int a, int b) = 0;
    virtual double number(double a, double b) = 0;
    virtual bool coin() = 0;

    static PetRandom &system();
};

// Where the room lets the pets go, in room pixels.
struct PetSpots final
{
    int lo = 0;
    int hi = 0;
    std::map<PetKind, int> beds;
    std::map<PetKind, int> bowls;
    std::optional<int> chair;
};

struct PetAction final
{
    enum class Kind { walk, idle, sit, sleep, eat, happy, lounge };
    enum class After { nothing, sleep, eat, lounge };
    Kind kind = Kind::idle;
    double target = 0;
    After then = After::nothing;

    static PetAction walk(double target, After then) { return {Kind::walk, target, then}; }
    friend bool operator==(const PetAction &, const PetAction &) = default;
};

struct PetState final
{
    PetKind kind = PetKind::cat;
    double x = 0;
    double lift = 0;
    bool facingLeft = false;
    PetAction action;
    qint64 until = 0;

    bool resting() const { return action.kind == PetAction::Kind::sleep || action.kind == PetAction::Kind::lounge; }
    bool headingToLounge() const
    {
        return action.kind == PetAction::Kind::lounge
            || (action.kind == PetAction::Kind::walk && action.then == PetAction::After::lounge);
    }
};

// Chooses what pet `index` does next when its timed action ends at tick `tick`; more sleep from
// 23:00 to 6:59. Nothing happens without a room.
void nextPetAction(std::vector<PetState> &pets, size_t index, const std::optional<PetSpots> &room, PetRandom &random,
                   int hour, qint64 tick);
