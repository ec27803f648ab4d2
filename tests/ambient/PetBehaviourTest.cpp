/*
 * Drives the pet simulation one call at a time with scripted random draws and compares the
 * resulting PetState values. The tests follow a pet's life: nextPetAction chooses what to do,
 * stepPet moves it or ends a timed action, clickPets reacts to the pointer, and placePet,
 * placeInRoom and leftPlace restore and save where it was. These functions change the state in
 * place, mostly through an index into the vector, because the other pets decide whether the seat
 * is free. Time is a plain tick count, and until is the tick at which a timed action ends.
 */
#include "ambient/PetBehaviour.h"

#include <deque>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Hands out the draws it was given; whole numbers and ranges take their lowest value.
class FixedRandom final : public PetRandom
{
public:
    // Draws are used up from the front, so a test must list at least one unit for each unit() call
    // it causes. Coins may be left out and then come up false.
    FixedRandom(std::deque<double> units, std::deque<bool> coins = {}) : m_units(units), m_coins(coins) {}
    double unit() override { return take(m_units); }
    // Taking the lower bound makes lengths and targets predictable: a walk to a random spot ends
    // at the span's start, 20, and a timed action gets its shortest length.
    int whole(int a, int) override { return a; }
    double number(double a, double) override { return a; }
    bool coin() override { return m_coins.empty() ? false : take(m_coins); }

private:
    template<typename T>
    static T take(std::deque<T> &queue)
    {
        const T value = queue.front();
        queue.pop_front();
        return value;
    }
    std::deque<double> m_units;
    std::deque<bool> m_coins;
};

using Kind = PetAction::Kind;
using After = PetAction::After;

// The numbers are far enough apart to tell the targets from each other. The dog has a bed but no
// bowl, which exercises the fallback for a missing bowl, and seat is 51 - 39 = 12 above floor.
PetSpots room(bool chair = true)
{
    PetSpots spots;
    spots.lo = 20;
    spots.hi = 180;
    spots.beds = {{PetKind::cat, 40}, {PetKind::dog, 150}};
    spots.bowls = {{PetKind::cat, 70}};
    if (chair)
        spots.chair = 110;
    spots.floor = 51;
    spots.seat = 39;
    spots.bedLift = {{PetKind::cat, 5}, {PetKind::dog, 4}};
    return spots;
}

// The odd x of 99.7 shows whether a target is truncated or rounded. The low until of 5 shows
// whether a new action set its own end time.
PetState pet(PetKind kind, Kind action = Kind::idle, After then = After::nothing)
{
    PetState state;
    state.kind = kind;
    state.x = 99.7;
    state.action = {action, 0, then};
    state.until = 5;
    return state;
}

TEST(PetBehaviourTest, TheNextActionFollowsTheDrawAndTheHour)
{
    struct Case
    {
        const char *name;
        PetState state;
        double r;
        bool coin;
        int hour;
        PetAction expected;
        qint64 until;
    };
    const PetState cat = pet(PetKind::cat);
    const PetState dog = pet(PetKind::dog);
    // With now at 100, sitting ends at 140 and idling at 116. A walk ends by arriving, so its
    // until keeps the old 5. The draw 0.45 means a walk at noon but bedtime at 23, and hour 6
    // still follows the night odds: 0.8 makes the cat walk where at noon it would sit.
    const Case cases[] = {
        {"day bedtime to the chair", cat, 0.21, true, 12, PetAction::walk(110, After::lounge), 5},
        {"day bedtime to the bed", cat, 0.21, false, 12, PetAction::walk(40, After::sleep), 5},
        {"no bowl: where it stands, truncated", dog, 0.25, false, 12, PetAction::walk(99, After::eat), 5},
        {"a walk to the lowest spot", cat, 0.40, false, 12, PetAction::walk(20, After::nothing), 5},
        {"sit", cat, 0.80, false, 12, {Kind::sit}, 100 + 40},
        {"idle", cat, 0.95, false, 12, {Kind::idle}, 100 + 16},
        {"night makes the same draw bedtime", cat, 0.45, false, 23, PetAction::walk(40, After::sleep), 5},
        {"night sits less", cat, 0.8, false, 6, {Kind::walk, 20, After::nothing}, 5},
        {"after sleep it goes to the bowl", pet(PetKind::cat, Kind::sleep), 0.1, false, 12,
         PetAction::walk(70, After::eat), 5},
        {"a sitting pet does not sit again", pet(PetKind::cat, Kind::sit), 0.8, false, 12, {Kind::idle}, 116},
        {"an eating pet does not eat again", pet(PetKind::cat, Kind::eat), 0.25, false, 12,
         PetAction::walk(20, After::nothing), 5},
    };
    for (const Case &c : cases) {
        std::vector<PetState> pets{c.state};
        FixedRandom random({c.r}, {c.coin});
        nextPetAction(pets, 0, room(), random, c.hour, 100);
        EXPECT_EQ(pets[0].action, c.expected) << c.name;
        EXPECT_EQ(pets[0].until, c.until) << c.name;
    }
}

TEST(PetBehaviourTest, OneSeatAndNothingWithoutARoom)
{
    // The dog is only on its way to the chair, yet that already reserves the seat. The coin says
    // chair, so the cat's walk to its bed can only come from the reservation.
    std::vector<PetState> pets{pet(PetKind::cat), pet(PetKind::dog, Kind::walk, After::lounge)};
    FixedRandom random({0.1}, {true});
    nextPetAction(pets, 0, room(), random, 12, 0);
    EXPECT_EQ(pets[0].action, PetAction::walk(40, After::sleep)) << "the seat is taken";

    // The same draw and coin in a room without a chair must also fall back to the bed.
    std::vector<PetState> alone{pet(PetKind::cat)};
    FixedRandom noChair({0.1}, {true});
    nextPetAction(alone, 0, room(false), noChair, 12, 0);
    EXPECT_EQ(alone[0].action, PetAction::walk(40, After::sleep));

    // Without a room there are no targets to choose from, so the pet keeps the walk to bed that
    // the previous call gave it.
    FixedRandom unused({0.1});
    nextPetAction(alone, 0, std::nullopt, unused, 12, 0);
    EXPECT_EQ(alone[0].action, PetAction::walk(40, After::sleep)) << "unchanged";
}

// The until of 1000 lies far beyond the ticks used in these tests, so a timed action does not end
// by accident and an untouched value is easy to spot.
PetState at(PetKind kind, double x, PetAction action = {}, double lift = 0)
{
    PetState state;
    state.kind = kind;
    state.x = x;
    state.lift = lift;
    state.action = action;
    state.until = 1000;
    return state;
}

TEST(PetBehaviourTest, AWalkerStepsAndArrives)
{
    struct Case
    {
        const char *name;
        PetState state;
        std::vector<PetState> others;
        double x;
        bool facingLeft;
        PetAction action;
        qint64 until;
    };
    const auto walk = [](double target, After then) { return PetAction::walk(target, then); };
    // A cat covers 1 per tick and a dog 1.25, and a pet arrives once the rest of the way is no
    // longer than one step, so it lands exactly on the target. Arriving starts the action stored
    // with the walk and sets its end, such as 100 + 240 for sleep. A pet sent on to another target
    // keeps walking with its old until.
    const Case cases[] = {
        {"a cat 1.0 away arrives", at(PetKind::cat, 59, walk(60, After::nothing)), {}, 60, false, {Kind::idle}, 100 + 12},
        {"a cat 1.1 away moves 1", at(PetKind::cat, 61.1, walk(60, After::nothing)), {}, 60.1, true,
         walk(60, After::nothing), 1000},
        {"a dog 1.25 away arrives", at(PetKind::dog, 58.75, walk(60, After::nothing)), {}, 60, false, {Kind::idle},
         100 + 12},
        {"a dog steps 1.25", at(PetKind::dog, 50, walk(60, After::nothing)), {}, 51.25, false, walk(60, After::nothing),
         1000},
        {"at the bed it sleeps", at(PetKind::cat, 40, walk(40, After::sleep)), {}, 40, false, {Kind::sleep}, 100 + 240},
        {"at the bowl it eats facing right", at(PetKind::cat, 70, walk(70, After::eat)), {}, 70, false, {Kind::eat},
         100 + 36},
        {"at a free chair it lounges", at(PetKind::cat, 110, walk(110, After::lounge)), {}, 110, false, {Kind::lounge},
         100 + 200},
        {"a taken seat sends it to bed", at(PetKind::cat, 110, walk(110, After::lounge)),
         {at(PetKind::dog, 110, {Kind::lounge})}, 110, false, walk(40, After::sleep), 1000},
    };
    for (const Case &c : cases) {
        // The pet under test is always at index 0; the others only matter for whether the seat is
        // taken.
        std::vector<PetState> pets{c.state};
        pets.insert(pets.end(), c.others.begin(), c.others.end());
        // The facing is set beforehand because these walks are built by hand; the step is expected
        // to keep it.
        pets[0].facingLeft = c.state.action.target < c.state.x;
        // The empty list of units works because none of these steps makes a new choice by draw.
        FixedRandom random({});
        stepPet(pets, 0, room(), random, 12, 100);
        EXPECT_DOUBLE_EQ(pets[0].x, c.x) << c.name;
        EXPECT_EQ(pets[0].facingLeft, c.facingLeft) << c.name;
        EXPECT_EQ(pets[0].action, c.action) << c.name;
        EXPECT_EQ(pets[0].until, c.until) << c.name;
    }
}

TEST(PetBehaviourTest, TimedActionsEndAndRestingPetsFloatMarks)
{
    // A lounging pet climbs 6, 9, 10.5 and snaps to the seat 12 above the floor, drawn standing
    // until it is there.
    std::vector<PetState> pets{at(PetKind::cat, 110, {Kind::lounge})};
    FixedRandom random({});
    std::vector<double> lifts;
    // The frame is read before the step, so at tick 4 the pet is still at 10.5 and stands. Each
    // step covers half of what is left, 12 to 6 to 3 to 1.5, and the last 1.5 is taken in one go.
    for (qint64 t = 1; t <= 4; ++t) {
        EXPECT_EQ(petFrame(pets[0], room(), t).pose, PetPose::stand()) << t;
        stepPet(pets, 0, room(), random, 12, t);
        lifts.push_back(pets[0].lift);
    }
    EXPECT_EQ(lifts, (std::vector<double>{6, 9, 10.5, 12}));
    EXPECT_EQ(petFrame(pets[0], room(), 5).pose, PetPose::sleep());

    // Sleep marks every 22 ticks, on the side it faces.
    pets[0].facingLeft = true;
    // Tick 44 is 2 * 22. The mark starts at 110 - 7 = 103 because the pet faces left, and its 21
    // is measured from the raised seat at 39, not from the floor.
    EXPECT_EQ(stepPet(pets, 0, room(), random, 12, 44),
              (std::vector<PetFloat>{{PetFloat::Sprite::sleepMark, 103, 21, -5}}));
    EXPECT_TRUE(stepPet(pets, 0, room(), random, 12, 45).empty());

    // A happy pet floats a heart on ticks 1, 7, 13...; at its end the cat sits and the dog idles.
    std::vector<PetState> happy{at(PetKind::cat, 80, {Kind::happy}), at(PetKind::dog, 120, {Kind::happy})};
    happy[0].until = happy[1].until = 26;
    // Tick 25 is 1 + 4 * 6, so a heart is due, while 24 falls between two hearts. Both ticks are
    // before the end at 26, so the pets are still happy afterwards.
    EXPECT_EQ(stepPet(happy, 1, room(), random, 12, 25), (std::vector<PetFloat>{{PetFloat::Sprite::heart, 115, 19, -3}}));
    EXPECT_TRUE(stepPet(happy, 0, room(), random, 12, 24).empty());
    // An action ends on the tick equal to until, not on the one after it.
    stepPet(happy, 0, room(), random, 12, 26);
    stepPet(happy, 1, room(), random, 12, 26);
    EXPECT_EQ(happy[0].action.kind, Kind::sit);
    EXPECT_EQ(happy[1].action.kind, Kind::idle);
    EXPECT_EQ(happy[1].until, 26 + 30);

    // An idle pet whose time is up chooses anew; one whose time is not is left alone.
    std::vector<PetState> idle{at(PetKind::cat, 80)};
    idle[0].until = 50;
    // There is a single draw for two steps: the one at tick 49 must not use it up, or nothing
    // would be left for the choice at tick 50.
    FixedRandom walkDraw({0.4});
    stepPet(idle, 0, room(), walkDraw, 12, 49);
    EXPECT_EQ(idle[0].action.kind, Kind::idle);
    stepPet(idle, 0, room(), walkDraw, 12, 50);
    EXPECT_EQ(idle[0].action, PetAction::walk(20, After::nothing));
}

TEST(PetBehaviourTest, AClickAnswersThePetUnderItOrSendsOne)
{
    struct Case
    {
        const char *name;
        std::vector<PetState> pets;
        double px, py;
        std::optional<size_t> answered;
        bool purr;
        int hearts;
        std::vector<PetAction> actions;
    };
    // The lifts match the room: 5 and 4 for the beds, 12 for the seat. A resting pet is raised,
    // and so is the area in which a click hits it.
    const PetState sleepingCat = at(PetKind::cat, 40, {Kind::sleep}, 5);
    const PetState sleepingDog = at(PetKind::dog, 150, {Kind::sleep}, 4);
    const PetState idleCat = at(PetKind::cat, 90);
    const PetState idleDog = at(PetKind::dog, 130);
    const PetState loungingDog = at(PetKind::dog, 110, {Kind::lounge}, 12);
    const auto walk = [](double target, After then) { return PetAction::walk(target, then); };
    // The click height counts upwards from the floor. A click on a pet is answered by that pet;
    // any other click near the floor or on the chair sends one pet there. Near its own bed or bowl
    // the walk aims at that spot and ends in sleeping or eating: 52 is 12 from the cat's bed and
    // becomes 40, while 130 is 20 from the dog's bed and stays a plain walk.
    const Case cases[] = {
        {"a sleeping cat purrs, keeps sleeping and floats hearts", {sleepingCat}, 41, 8, 0, true, 3, {{Kind::sleep}}},
        {"a sleeping dog wakes up happy, silent", {sleepingDog}, 150, 5, 0, false, 0, {{Kind::happy}}},
        {"a lounging dog floats hearts", {loungingDog}, 110, 14, 0, false, 3, {{Kind::lounge}}},
        {"overlapping pets: the later one answers", {idleCat, at(PetKind::dog, 95)}, 92, 2, 1, false, 0,
         {{Kind::idle}, {Kind::happy}}},
        {"20 above the floor away from the chair: nothing", {idleCat}, 60, 20, std::nullopt, false, 0, {{Kind::idle}}},
        {"13 above the floor sends the nearest awake pet", {idleCat, idleDog, sleepingCat}, 170, 13, std::nullopt,
         false, 0, {{Kind::idle}, walk(170, After::nothing), {Kind::sleep}}},
        {"a spot beyond the span is kept within it", {idleCat}, 190, 0, std::nullopt, false, 0,
         {walk(180, After::nothing)}},
        {"near the cat's bed it goes to bed", {idleCat}, 52, 0, std::nullopt, false, 0, {walk(40, After::sleep)}},
        {"9 right of the bowl spot it eats", {at(PetKind::cat, 150)}, 79, 0, std::nullopt, false, 0,
         {walk(70, After::eat)}},
        {"both asleep: the nearer sleeper is sent", {sleepingCat, sleepingDog}, 130, 0, std::nullopt, false, 0,
         {{Kind::sleep}, walk(130, After::nothing)}},
        {"the chair sends the pet to lounge", {idleCat}, 112, 20, std::nullopt, false, 0, {walk(110, After::lounge)}},
        {"a taken chair sends nobody", {idleCat, loungingDog}, 124, 25, std::nullopt, false, 0,
         {{Kind::idle}, {Kind::lounge}}},
    };
    // The expected actions list one entry per pet, so a click that disturbs a bystander fails too.
    for (const Case &c : cases) {
        std::vector<PetState> pets = c.pets;
        const PetClick click = clickPets(pets, c.px, c.py, room(), 100);
        EXPECT_EQ(click.answered, c.answered) << c.name;
        EXPECT_EQ(click.purr, c.purr) << c.name;
        EXPECT_EQ(click.hearts, c.hearts) << c.name;
        ASSERT_EQ(pets.size(), c.actions.size()) << c.name;
        for (size_t i = 0; i < pets.size(); ++i)
            EXPECT_EQ(pets[i].action, c.actions[i]) << c.name << " pet " << i;
    }
    std::vector<PetState> dog{sleepingDog};
    clickPets(dog, 150, 5, room(), 100);
    // The happy spell lasts 26 ticks from the click at 100.
    EXPECT_EQ(dog[0].until, 126);
    std::vector<PetState> none;
    // An empty room of pets is valid input and gives no answer.
    EXPECT_FALSE(clickPets(none, 60, 0, room(), 100).answered);
}

TEST(PetBehaviourTest, PlacingWhenTheSceneComesBack)
{
    // placePet gets no room, so it returns a place for saving instead of an x; placeInRoom later
    // turns that into a position.
    struct Case
    {
        const char *name;
        PetHome::Left saved;
        double away;
        bool newcomer;
        std::optional<QString> pose;
        int hour;
        std::deque<double> units;
        std::deque<bool> coins;
        Kind action;
        qint64 until;
        PetHome::Left written;
    };
    // No tick reaches this value, so a pet held in a fixed pose does not move on to another
    // action.
    constexpr qint64 never = std::numeric_limits<qint64>::max();
    // In a PetHome::Left, the place is a fraction of the span from 0 up, or -1 for the bed, -2 for
    // the bowl and -3 for the seat. The two flags that follow are asleep and facing left.
    const PetHome::Left floorSpot{0.3, false, true};
    const PetHome::Left inBed{-1, true, false};
    const PetHome::Left onSeat{-3, true, false};
    // A short absence resumes the saved state without a unit draw. After a longer one the draw
    // decides between asleep and awake, and sleep gets likelier with time away and at night: 0.59
    // sleeps after 2 minutes at 23 or after 10 minutes at noon, while 0.31 stays awake after 2
    // minutes at noon. The coin then picks seat or bed. A fixed pose overrides all this and leaves
    // the asleep flag false, even for sleep.
    const Case cases[] = {
        {"back within 40 s: resumes idle", floorSpot, 30, false, {}, 12, {}, {}, Kind::idle, 112, floorSpot},
        {"back within 40 s asleep: sleeps on", inBed, 10, false, {}, 12, {}, {}, Kind::sleep, 160, inBed},
        {"a lounging cat back after 10 s lounges again", onSeat, 10, false, {}, 12, {}, {}, Kind::lounge, 160, onSeat},
        {"2 minutes at noon: 0.29 sleeps", floorSpot, 120, false, {}, 12, {0.29}, {false}, Kind::sleep, 130,
         {-1, true, true}},
        {"2 minutes at noon: 0.31 sits awake", floorSpot, 120, false, {}, 12, {0.31}, {}, Kind::sit, 130,
         {0.1, false, true}},
        {"2 minutes at night: 0.59 sleeps", floorSpot, 120, false, {}, 23, {0.59}, {false}, Kind::sleep, 130,
         {-1, true, true}},
        {"10 minutes at noon: 0.59 sleeps, on the seat", floorSpot, 600, false, {}, 12, {0.59}, {true}, Kind::lounge,
         130, {-3, true, true}},
        {"a newcomer idles somewhere", inBed, 0, true, {}, 12, {}, {true}, Kind::idle, 112, {0.2, false, true}},
        {"the sleep pose: in bed for good", floorSpot, 0, false, QStringLiteral("sleep"), 12, {}, {}, Kind::sleep, never,
         {-1, false, true}},
        {"the eat pose: at the bowl", floorSpot, 0, false, QStringLiteral("eat"), 12, {}, {}, Kind::eat, never,
         {-2, false, true}},
        {"the lounge pose: on the seat", floorSpot, 0, false, QStringLiteral("lounge"), 12, {}, {}, Kind::lounge, never,
         {-3, false, true}},
        {"the sit pose stays put", floorSpot, 0, false, QStringLiteral("sit"), 12, {}, {}, Kind::sit, never, floorSpot},
        {"any other pose idles", floorSpot, 0, false, QStringLiteral("dance"), 12, {}, {}, Kind::idle, never, floorSpot},
    };
    for (const Case &c : cases) {
        std::vector<PetState> pets{at(PetKind::cat, 90)};
        FixedRandom random(c.units, c.coins);
        const PetHome::Left written = placePet(pets, 0, c.saved, c.away, c.newcomer, c.pose, c.hour, random, 100);
        EXPECT_EQ(pets[0].action.kind, c.action) << c.name;
        EXPECT_EQ(pets[0].until, c.until) << c.name;
        EXPECT_EQ(written, c.written) << c.name;
        EXPECT_EQ(pets[0].facingLeft, c.written.facingLeft) << c.name;
    }

    // Another pet on the seat: a returning sleeper goes to its bed.
    std::vector<PetState> two{at(PetKind::cat, 90), at(PetKind::dog, 110, {Kind::lounge})};
    FixedRandom random({0.1}, {true});
    // The draw of 0.1 means sleep and the coin asks for the seat, but the dog holds it, so the
    // place is the bed's -1.
    EXPECT_EQ(placePet(two, 0, floorSpot, 600, false, {}, 12, random, 0).place, -1);
}

TEST(PetBehaviourTest, PlacesInARoomAndTheirSaving)
{
    struct Case
    {
        const char *name;
        std::optional<PetHome::Left> saved;
        PetAction action;
        bool chair;
        double x;
        double lift;
        Kind after;
    };
    // The span is 160 wide, so 0.25 gives 20 + 40 = 60, and 1.5 would give 260 and is clamped to
    // 180. Only a pet that sleeps is raised in its bed. A saved seat in a room without a chair
    // becomes sleep in the bed, with no lift.
    const Case cases[] = {
        {"no entry: 42 % along", std::nullopt, {}, true, 20 + 0.42 * 160, 0, Kind::idle},
        {"a fraction of the span", PetHome::Left{0.25, false, false}, {}, true, 60, 0, Kind::idle},
        {"asleep in bed, lifted", PetHome::Left{-1, true, false}, {Kind::sleep}, true, 40, 5, Kind::sleep},
        {"at the bed awake, not lifted", PetHome::Left{-1, false, false}, {Kind::sit}, true, 40, 0, Kind::sit},
        {"on the seat", PetHome::Left{-3, true, false}, {Kind::lounge}, true, 110, 12, Kind::lounge},
        {"no chair: in bed asleep", PetHome::Left{-3, true, false}, {Kind::lounge}, false, 40, 0, Kind::sleep},
        {"at the bowl", PetHome::Left{-2, false, true}, {Kind::eat}, true, 70, 0, Kind::eat},
        {"beyond the span: clamped", PetHome::Left{1.5, false, false}, {}, true, 180, 0, Kind::idle},
    };
    for (const Case &c : cases) {
        PetState pet = at(PetKind::cat, 0, c.action);
        placeInRoom(pet, c.saved, room(c.chair));
        EXPECT_DOUBLE_EQ(pet.x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(pet.lift, c.lift) << c.name;
        EXPECT_EQ(pet.action.kind, c.after) << c.name;
    }
    PetState dog = at(PetKind::dog, 0);
    placeInRoom(dog, PetHome::Left{-2, false, true}, room());
    EXPECT_EQ(dog.x, 20) << "no bowl for the dog: the span's start";
    // A pet placed to eat faces right, even though the saved flag says left.
    EXPECT_FALSE(dog.facingLeft);

    // Saving: a walker 30 % along comes back at 30 %; a single column divides by 1.
    PetState walker = at(PetKind::cat, 68, PetAction::walk(150, After::nothing));
    walker.facingLeft = true;
    // (68 - 20) / 160 = 0.3, the inverse of the placing above.
    EXPECT_EQ(leftPlace(walker, room()), (PetHome::Left{0.3, false, true}));
    // The x of 0 is ignored here, because for a sleeping or lounging pet the action decides the
    // place.
    EXPECT_EQ(leftPlace(at(PetKind::cat, 0, {Kind::sleep}), room()), (PetHome::Left{-1, true, false}));
    EXPECT_EQ(leftPlace(at(PetKind::cat, 0, {Kind::lounge}), room()), (PetHome::Left{-3, true, false}));
    PetSpots column = room();
    column.lo = column.hi = 10;
    // A span of no width would divide by zero, so 1 is used: (12 - 10) / 1 = 2. The result may
    // exceed 1, since placeInRoom clamps it when the pet returns.
    EXPECT_EQ(leftPlace(at(PetKind::dog, 12, {Kind::eat}), column).place, 2);
}

TEST(PetBehaviourTest, FramesBlinksAndTheBed)
{
    struct Case
    {
        const char *name;
        PetState pet;
        qint64 tick;
        PetFrame frame;
    };
    // The frame holds pose, animation phase and blink. The two kinds blink at different ticks, the
    // cat at 0 and 1, the dog at 18, so a pair does not blink in step.
    const Case cases[] = {
        {"a cat blinks at 0", at(PetKind::cat, 0), 0, {PetPose::stand(), 0, true}},
        {"and at 1", at(PetKind::cat, 0), 1, {PetPose::stand(), 0, true}},
        {"the dog does not at 1", at(PetKind::dog, 0), 1, {PetPose::stand(), 0, false}},
        {"the dog blinks at 18", at(PetKind::dog, 0), 18, {PetPose::stand(), 0, true}},
        {"and at 19; the cat does not", at(PetKind::cat, 0), 19, {PetPose::stand(), 0, false}},
        {"a walker at 13", at(PetKind::cat, 0, PetAction::walk(9, After::nothing)), 13, {PetPose::stand(2), 1, false}},
        {"sitting", at(PetKind::cat, 0, {Kind::sit}), 15, {PetPose::sit(), 1, false}},
        {"sleeping", at(PetKind::cat, 0, {Kind::sleep}), 25, {PetPose::sleep(), 0, false}},
        {"eating", at(PetKind::cat, 0, {Kind::eat}), 6, {PetPose::eat(), 1, false}},
        {"happy", at(PetKind::cat, 0, {Kind::happy}), 5, {PetPose::happy(), 1, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(petFrame(c.pet, room(), c.tick), c.frame) << c.name;

    // Being in bed takes both sleep and a position within about half a unit of the bed: 40.5
    // counts, 41 does not.
    EXPECT_TRUE(liesInBed(at(PetKind::cat, 40.5, {Kind::sleep}), room()));
    EXPECT_FALSE(liesInBed(at(PetKind::cat, 41, {Kind::sleep}), room())) << "on the floor beside it";
    EXPECT_FALSE(liesInBed(at(PetKind::cat, 40, {Kind::sit}), room()));
}

} // namespace
