#pragma once

#include "ambient/PetHome.h"
#include "ambient/PetSprites.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>
#include <utility>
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

// Where the room lets the pets go, in room pixels: the walking span lo...hi, the row the pets
// stand on and the chair's seat row (counted from the top), each kind's bed, bowl and lift in bed.
struct PetSpots final
{
    PetSpots() = default;
    PetSpots(int lo, int hi, std::map<PetKind, int> beds, std::map<PetKind, int> bowls, std::optional<int> chair)
        : lo(lo), hi(hi), beds(std::move(beds)), bowls(std::move(bowls)), chair(chair)
    {
    }

    int lo = 0;
    int hi = 0;
    std::map<PetKind, int> beds;
    std::map<PetKind, int> bowls;
    std::optional<int> chair;
    int floor = 0;
    int seat = 0;
    std::map<PetKind, int> bedLift;

    // How far the seat lies above the floor.
    int seatLift() const { return floor - seat; }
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
    qint64 until = 24;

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

// A picture floating up from a pet: in room pixels, y above the floor line, after `delay` seconds.
struct PetFloat final
{
    enum class Sprite { heart, sleepMark };
    Sprite sprite = Sprite::heart;
    double x = 0;
    double y = 0;
    double drift = 0;
    friend bool operator==(const PetFloat &, const PetFloat &) = default;
};

// One tick of pet `index` at tick `tick` (after its increment): timed actions end, walkers step
// and arrive, resting pets float sleep marks and happy ones hearts, and the lift follows.
std::vector<PetFloat> stepPet(std::vector<PetState> &pets, size_t index, const PetSpots &room, PetRandom &random,
                              int hour, qint64 tick);

// The pet under a point in room units (x from the left, y above the floor line): the last one
// drawn first.
std::optional<size_t> petAt(const std::vector<PetState> &pets, double px, double py);

// What a click asks of the scene besides the pets' new actions.
struct PetClick final
{
    std::optional<size_t> answered;  // the pet under the click
    bool purr = false;               // the cat was clicked
    int hearts = 0;                  // hearts to float over the answered pet, 0.5 s apart
    bool redraw = false;             // a pet became happy
};
// A click at (px, py) in room units: a pet under it is answered, else one is sent to the chair,
// its bed, its bowl or the spot.
PetClick clickPets(std::vector<PetState> &pets, double px, double py, const PetSpots &room, qint64 tick);
// One of a click's hearts over a resting pet, drawn when it shows.
PetFloat clickHeart(const PetState &pet, PetRandom &random);

// The saved place's codes besides a fraction of the walking span.
inline constexpr double kPlaceBed = -1;
inline constexpr double kPlaceBowl = -2;
inline constexpr double kPlaceSeat = -3;

// How pet `index` takes up its place when the scene comes into view (`newcomer`: added while
// shown), from its saved entry and the seconds it was away; `pose` is the "NotchPetPose" launch
// argument. Returns the entry to save back; the pet's x follows from it at the next placing.
PetHome::Left placePet(std::vector<PetState> &pets, size_t index, std::optional<PetHome::Left> saved, double awaySeconds,
                       bool newcomer, const std::optional<QString> &pose, int hour, PetRandom &random, qint64 tick);
// Puts a pet where its saved entry says in a newly built room (no entry: 42 % along the span).
void placeInRoom(PetState &pet, const std::optional<PetHome::Left> &saved, const PetSpots &room);
// The entry a pet leaves behind: a walking or eating pet at its floor spot.
PetHome::Left leftPlace(const PetState &pet, const PetSpots &room);

// The picture a pet shows at a tick: pose, its alternate frame and whether it blinks.
struct PetFrame final
{
    PetPose pose;
    int phase = 0;
    bool blink = false;
    friend bool operator==(const PetFrame &, const PetFrame &) = default;
};
PetFrame petFrame(const PetState &pet, const PetSpots &room, qint64 tick);
// Whether the pet lies in its bed, behind the bed's front.
bool liesInBed(const PetState &pet, const PetSpots &room);
