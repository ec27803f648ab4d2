/*
 * Runs the pets of a room as small state machines advanced once per tick. A timed action lasts
 * until its deadline and is then replaced by a random choice; a walk has no deadline and ends on
 * arrival, where its follow-up becomes the new action. Clicks write the same action and deadline
 * fields, so the next step carries on from them. The pets share one chair, so choosing it depends
 * on what the others are doing. Saved entries carry a pet from one room to the next, as a fraction
 * of the walking span or a code for bed, bowl or seat.
 */
#include "ambient/PetBehaviour.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

class SystemPetRandom final : public PetRandom
{
public:
    double unit() override { return QRandomGenerator::global()->generateDouble(); }
    // Widened to 64 bits because the upper bound is exclusive: b + 1 would overflow an int at its
    // largest value. b must not be below a.
    int whole(int a, int b) override { return int(QRandomGenerator::global()->bounded(qint64(a), qint64(b) + 1)); }
    double number(double a, double b) override { return a + (b - a) * QRandomGenerator::global()->generateDouble(); }
    bool coin() override { return QRandomGenerator::global()->bounded(2) == 1; }
};

// A pet already on the chair counts as well as one walking to it. The asking pet is left out so
// that it does not block itself.
bool anotherHeadsToLounge(const std::vector<PetState> &pets, size_t index)
{
    for (size_t i = 0; i < pets.size(); ++i)
        if (i != index && pets[i].headingToLounge())
            return true;
    return false;
}

// Without a spot for its kind, the pet gets its own x cut to a whole pixel, less than one step
// away, so it sleeps or eats where it stands.
double spotOr(const std::map<PetKind, int> &spots, PetKind kind, double x)
{
    const auto found = spots.find(kind);
    return found != spots.end() ? found->second : std::trunc(x);
}

} // namespace

PetRandom &PetRandom::system()
{
    static SystemPetRandom random;
    return random;
}

void nextPetAction(std::vector<PetState> &pets, size_t index, const std::optional<PetSpots> &room, PetRandom &random,
                   int hour, qint64 tick)
{
    using Kind = PetAction::Kind;
    using After = PetAction::After;
    if (!room || index >= pets.size())
        return;
    PetState &pet = pets[index];
    const double r = random.unit();
    // By day r below 0.22 means rest, below 0.32 eat, below 0.67 stroll, below 0.92 sit, and above
    // that idle. At night the limits are 0.5, 0.6 and 0.95 and sitting takes the remainder, which
    // leaves idle to a pet that already sits. A pet barred from its band falls through to the
    // next: a sleeper drawing 0.1 goes to eat.
    const double sleepy = (hour >= 7 && hour <= 22) ? 0.22 : 0.5;
    if (r < sleepy && !pet.resting()) {
        // The coin is drawn only when there is a chair, so the number of draws depends on the
        // room, which matters to a source that hands out fixed values.
        if (room->chair && random.coin() && !anotherHeadsToLounge(pets, index))
            pet.action = PetAction::walk(*room->chair, After::lounge);
        else
            pet.action = PetAction::walk(spotOr(room->beds, pet.kind, pet.x), After::sleep);
    } else if (r < sleepy + 0.1 && pet.action.kind != Kind::eat) {
        pet.action = PetAction::walk(spotOr(room->bowls, pet.kind, pet.x), After::eat);
    } else if (r < sleepy + 0.45) {
        pet.action = PetAction::walk(random.whole(room->lo, room->hi), After::nothing);
    } else if (r < sleepy + 0.7 && pet.action.kind != Kind::sit) {
        pet.action = {Kind::sit};
        pet.until = tick + random.whole(40, 110);
    } else {
        pet.action = {Kind::idle};
        pet.until = tick + random.whole(16, 40);
    }
}

namespace {

using Kind = PetAction::Kind;
using After = PetAction::After;

std::optional<int> spotOf(const std::map<PetKind, int> &spots, PetKind kind)
{
    const auto found = spots.find(kind);
    if (found == spots.end())
        return std::nullopt;
    return found->second;
}

double targetLift(const PetState &pet, const PetSpots &room)
{
    if (pet.action.kind == Kind::sleep)
        return liesInBed(pet, room) ? spotOf(room.bedLift, pet.kind).value_or(0) : 0;
    if (pet.action.kind == Kind::lounge)
        return room.seatLift();
    return 0;
}

void arrive(std::vector<PetState> &pets, size_t index, const PetSpots &room, PetRandom &random, qint64 tick)
{
    PetState &pet = pets[index];
    // Snapping to the exact target removes the last part of a step, so a sleeper is found in its
    // bed by liesInBed.
    pet.x = pet.action.target;
    switch (pet.action.then) {
    case After::nothing:
        pet.action = {Kind::idle};
        pet.until = tick + random.whole(12, 36);
        break;
    case After::sleep:
        pet.action = {Kind::sleep};
        pet.until = tick + random.whole(240, 640);
        break;
    case After::eat:
        pet.action = {Kind::eat};
        pet.until = tick + 36;
        pet.facingLeft = false;
        break;
    case After::lounge:
        // Asked again on arrival because placePet looks only for pets already lounging, so it can
        // seat one while this pet is still walking to the chair.
        if (anotherHeadsToLounge(pets, index)) {
            // The seat was taken on the way.
            pet.action = PetAction::walk(spotOr(room.beds, pet.kind, pet.x), After::sleep);
        } else {
            pet.action = {Kind::lounge};
            pet.until = tick + random.whole(200, 520);
            pet.facingLeft = false;
        }
        break;
    }
}

} // namespace

bool liesInBed(const PetState &pet, const PetSpots &room)
{
    const auto bed = spotOf(room.beds, pet.kind);
    return pet.action.kind == Kind::sleep && bed && std::abs(*bed - pet.x) < 1;
}

std::vector<PetFloat> stepPet(std::vector<PetState> &pets, size_t index, const PetSpots &room, PetRandom &random,
                              int hour, qint64 tick)
{
    std::vector<PetFloat> floats;
    if (index >= pets.size())
        return floats;
    const auto next = [&] { nextPetAction(pets, index, room, random, hour, tick); };
    PetState &pet = pets[index];
    switch (pet.action.kind) {
    case Kind::idle:
    case Kind::sit:
    case Kind::eat:
        if (tick >= pet.until)
            next();
        break;
    case Kind::sleep:
    case Kind::lounge:
        if (tick % 22 == 0) {
            const double side = pet.facingLeft ? -1 : 1;
            floats.push_back({PetFloat::Sprite::sleepMark, pet.x + 7 * side, pet.lift + 9, 5 * side});
        }
        if (tick >= pet.until)
            next();
        break;
    case Kind::happy:
        // The 26 happy ticks after a click hold four or five hearts: a click at tick 0 gives them
        // at 1, 7, 13, 19 and 25.
        if (tick % 6 == 1) {
            const double x = pet.x + random.number(-5, 6);
            const double y = pet.kind == PetKind::dog ? 19 : 16;
            floats.push_back({PetFloat::Sprite::heart, x, y, random.number(-3, 3)});
        }
        if (tick >= pet.until) {
            pet.action = {pet.kind == PetKind::cat ? Kind::sit : Kind::idle};
            pet.until = tick + random.whole(30, 60);
        }
        break;
    case Kind::walk: {
        const double step = pet.kind == PetKind::dog ? 1.25 : 1.0;
        const double target = pet.action.target;
        // Arrival comes once a single step would reach or pass the target, so a walker does not
        // swing back and forth around it. A cat 2.5 away moves to 1.5, then 0.5, then arrives.
        if (std::abs(target - pet.x) > step) {
            pet.facingLeft = target < pet.x;
            pet.x += pet.facingLeft ? -step : step;
        } else {
            arrive(pets, index, room, random, tick);
        }
        break;
    }
    }
    // Read after the switch, so an action begun in this tick already steers the lift.
    PetState &now = pets[index];
    const double lift = targetLift(now, room);
    if (now.lift != lift) {
        // Half the gap closes each tick, and less than 1.5 left snaps shut: from 0 to 8 the lift
        // goes 4, 6, 8. Reaching the exact value matters to petFrame, which draws a lounging pet
        // standing until its lift equals the seat's.
        now.lift += (lift - now.lift) * 0.5;
        if (std::abs(lift - now.lift) < 1.5)
            now.lift = lift;
    }
    return floats;
}

std::optional<size_t> petAt(const std::vector<PetState> &pets, double px, double py)
{
    for (size_t i = pets.size(); i-- > 0;) {
        const PetState &pet = pets[i];
        const double h = pet.resting() ? 9 : (pet.kind == PetKind::dog ? 19 : 16);
        // Heights count from the pet's own lift, so one on the chair is hit at seat level. A point
        // less than 3 below its feet still counts.
        const double d = py - pet.lift;
        if (std::abs(px - pet.x) < 11 && d > -3 && d < h)
            return i;
    }
    return std::nullopt;
}

PetClick clickPets(std::vector<PetState> &pets, double px, double py, const PetSpots &room, qint64 tick)
{
    PetClick click;
    if (const auto hit = petAt(pets, px, py)) {
        PetState &pet = pets[*hit];
        click.answered = hit;
        click.purr = pet.kind == PetKind::cat;
        // A lounging pet or a sleeping cat keeps its action and answers with hearts, while a
        // sleeping dog is woken and turns happy.
        const bool sleepingCat = pet.kind == PetKind::cat && pet.action.kind == Kind::sleep;
        if (pet.action.kind != Kind::lounge && !sleepingCat) {
            pet.action = {Kind::happy};
            pet.until = tick + 26;
            click.redraw = true;
        } else {
            click.hearts = 3;
        }
        return click;
    }
    bool allResting = true;
    for (const PetState &pet : pets)
        allResting = allResting && pet.resting();
    std::optional<size_t> chosen;
    // Resting pets are passed over unless all of them rest. The strict comparison gives a tie to
    // the earlier pet, and an empty list leaves nothing chosen.
    for (size_t i = 0; i < pets.size(); ++i) {
        if (!allResting && pets[i].resting())
            continue;
        if (!chosen || std::abs(pets[i].x - px) < std::abs(pets[*chosen].x - px))
            chosen = i;
    }
    if (!chosen)
        return click;
    PetState &pet = pets[*chosen];
    // A click on the chair ends here even when no pet may go, so it is not taken for one on the
    // bed, bowl or floor.
    if (room.chair && std::abs(px - *room.chair) < 15 && py < 26) {
        if (pet.action.kind != Kind::lounge && !anotherHeadsToLounge(pets, *chosen))
            pet.action = PetAction::walk(*room.chair, After::lounge);
        return click;
    }
    if (py >= 14)
        return click;
    const auto bed = spotOf(room.beds, pet.kind);
    const auto bowl = spotOf(room.bowls, pet.kind);
    // The bed wins where the two areas overlap. The bowl's area is centred 9 to the right of where
    // the pet stands to eat: for a spot at 50 it lies between 52 and 66, yet the pet walks to 50.
    if (bed && std::abs(px - *bed) < 13)
        pet.action = PetAction::walk(*bed, After::sleep);
    else if (bowl && std::abs(px - *bowl - 9) < 7)
        pet.action = PetAction::walk(*bowl, After::eat);
    else
        pet.action = PetAction::walk(std::clamp(px, double(room.lo), double(room.hi)), After::nothing);
    return click;
}

PetFloat clickHeart(const PetState &pet, PetRandom &random)
{
    const double x = pet.x + random.number(-4, 6);
    return {PetFloat::Sprite::heart, x, pet.lift + 9, random.number(-3, 3)};
}

// Sets the action, deadline and facing but leaves x and lift alone; the returned entry has to go
// through placeInRoom for those. The first case that holds decides, in the order pose, newcomer,
// absence over 40 s, saved sleep.
PetHome::Left placePet(std::vector<PetState> &pets, size_t index, std::optional<PetHome::Left> saved, double awaySeconds,
                       bool newcomer, const std::optional<QString> &pose, int hour, PetRandom &random, qint64 tick)
{
    const PetHome::Left entry = saved.value_or(PetHome::Left{0.42, false, false});
    PetState &pet = pets[index];
    pet.facingLeft = entry.facingLeft;
    double place = entry.place;
    bool asleep = entry.asleep;
    if (pose) {
        // A pose for pictures holds for good.
        static const std::map<QString, std::pair<Kind, double>> poses{
            {QStringLiteral("sit"), {Kind::sit, 0}},     {QStringLiteral("sleep"), {Kind::sleep, kPlaceBed}},
            {QStringLiteral("eat"), {Kind::eat, kPlaceBowl}}, {QStringLiteral("happy"), {Kind::happy, 0}},
            {QStringLiteral("lounge"), {Kind::lounge, kPlaceSeat}}};
        const auto found = poses.find(*pose);
        pet.action = {found != poses.end() ? found->second.first : Kind::idle};
        pet.until = std::numeric_limits<qint64>::max();
        // Zero marks a pose without a place of its own, which keeps the saved one, as an unknown
        // pose name does.
        if (found != poses.end() && found->second.second != 0)
            place = found->second.second;
    } else if (newcomer) {
        pet.action = {Kind::idle};
        pet.until = tick + 12;
        pet.facingLeft = random.coin();
        asleep = false;
        place = random.number(0.2, 0.8);
    } else if (awaySeconds > 40) {
        const double u = random.unit();
        // After 100 s away at 14:00 the chance of sleep is 0.3, so u = 0.2 falls asleep. Beyond
        // 300 s it is 0.6 at any hour.
        const double p = awaySeconds > 300 ? 0.6 : ((hour >= 7 && hour <= 22) ? 0.3 : 0.6);
        asleep = u < p;
        if (asleep) {
            bool otherLounges = false;
            for (size_t i = 0; i < pets.size(); ++i)
                otherLounges = otherLounges || (i != index && pets[i].action.kind == Kind::lounge);
            place = otherLounges ? kPlaceBed : (random.coin() ? kPlaceSeat : kPlaceBed);
        } else {
            place = random.number(0.1, 0.9);
        }
        pet.action = {asleep ? Kind::sleep : Kind::sit};
        pet.until = tick + random.whole(30, 80);
    } else if (entry.asleep) {
        pet.action = {Kind::sleep};
        pet.until = tick + random.whole(60, 160);
    } else {
        pet.action = {Kind::idle};
        pet.until = tick + 12;
    }
    // Turns a sleeper on the chair into a lounger, the action that holds it at seat height and
    // marks the chair as taken for the others.
    if (place == kPlaceSeat && pet.action.kind == Kind::sleep)
        pet.action = {Kind::lounge};
    return {place, asleep, pet.facingLeft};
}

void placeInRoom(PetState &pet, const std::optional<PetHome::Left> &saved, const PetSpots &room)
{
    const double lo = room.lo;
    const double hi = room.hi;
    const auto bedOrLo = [&] { return double(spotOf(room.beds, pet.kind).value_or(room.lo)); };
    // Lift is assigned outright here rather than eased, so a pet placed in bed or on the chair
    // does not climb up as the room appears.
    pet.lift = 0;
    if (!saved) {
        pet.x = lo + 0.42 * (hi - lo);
    } else if (saved->place == kPlaceBed) {
        pet.x = bedOrLo();
        if (pet.action.kind == Kind::sleep)
            pet.lift = spotOf(room.bedLift, pet.kind).value_or(0);
    } else if (saved->place == kPlaceSeat) {
        if (room.chair) {
            pet.x = *room.chair;
            pet.lift = room.seatLift();
        } else {
            // With no chair a lounger becomes a sleeper; its lift stays 0 for now and stepPet
            // raises it if it lies in its bed.
            pet.x = bedOrLo();
            if (pet.action.kind == Kind::lounge)
                pet.action = {Kind::sleep};
        }
    } else if (saved->place == kPlaceBowl) {
        pet.x = spotOf(room.bowls, pet.kind).value_or(room.lo);
        pet.facingLeft = false;
    } else {
        pet.x = lo + saved->place * (hi - lo);
    }
    // Pulls spots outside the walking span back to its nearest end. std::clamp requires that lo is
    // not above hi.
    pet.x = std::clamp(pet.x, lo, hi);
}

PetHome::Left leftPlace(const PetState &pet, const PetSpots &room)
{
    const bool sleeping = pet.action.kind == Kind::sleep;
    const bool lounging = pet.action.kind == Kind::lounge;
    // The fraction undoes placeInRoom: x = 52 in a span of 10 to 110 gives 0.42. Within the span
    // it cannot be negative, so it never collides with the codes, and the max avoids dividing by a
    // zero width.
    const double place = sleeping ? kPlaceBed
        : lounging               ? kPlaceSeat
                                 : (pet.x - room.lo) / std::max(room.hi - room.lo, 1);
    return {place, sleeping || lounging, pet.facingLeft};
}

PetFrame petFrame(const PetState &pet, const PetSpots &room, qint64 tick)
{
    const qint64 t = tick;
    PetFrame frame;
    switch (pet.action.kind) {
    case Kind::walk:
        // The stand pose changes every 2 ticks and repeats after 8: t = 6 gives stand(3) with
        // phase 1.
        frame = {PetPose::stand(int((t / 2) % 4)), int((t / 4) % 2)};
        break;
    case Kind::idle:
        frame = {PetPose::stand(), int((t / 4) % 2)};
        break;
    case Kind::sit:
        frame = {PetPose::sit(), int((t / 5) % 2)};
        break;
    case Kind::sleep:
        frame = {PetPose::sleep(), int((t / 10) % 2)};
        break;
    case Kind::eat:
        frame = {PetPose::eat(), int((t / 2) % 2)};
        break;
    case Kind::happy:
        frame = {PetPose::happy(), int(t % 2)};
        break;
    case Kind::lounge:
        // Drawn standing while it climbs onto the seat.
        if (pet.lift < room.seatLift())
            frame = {PetPose::stand(), 0};
        else
            frame = {PetPose::sleep(), int((t / 10) % 2)};
        break;
    }
    // Shifts the dog's blink so the two kinds do not blink together: in each 37 ticks a cat blinks
    // at 0 and 1, a dog at 18 and 19.
    const qint64 offset = pet.kind == PetKind::dog ? 19 : 0;
    frame.blink = (t + offset) % 37 < 2;
    return frame;
}
