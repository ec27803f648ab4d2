#include "ambient/PetBehaviour.h"

#include <deque>

#include <gtest/gtest.h>

namespace {

// Hands out the draws it was given; whole numbers and ranges take their lowest value.
class FixedRandom final : public PetRandom
{
public:
    FixedRandom(std::deque<double> units, std::deque<bool> coins = {}) : m_units(units), m_coins(coins) {}
    double unit() override { return take(m_units); }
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

PetSpots room(bool chair = true)
{
    PetSpots spots;
    spots.lo = 20;
    spots.hi = 180;
    spots.beds = {{PetKind::cat, 40}, {PetKind::dog, 150}};
    spots.bowls = {{PetKind::cat, 70}};
    if (chair)
        spots.chair = 110;
    return spots;
}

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
    std::vector<PetState> pets{pet(PetKind::cat), pet(PetKind::dog, Kind::walk, After::lounge)};
    FixedRandom random({0.1}, {true});
    nextPetAction(pets, 0, room(), random, 12, 0);
    EXPECT_EQ(pets[0].action, PetAction::walk(40, After::sleep)) << "the seat is taken";

    std::vector<PetState> alone{pet(PetKind::cat)};
    FixedRandom noChair({0.1}, {true});
    nextPetAction(alone, 0, room(false), noChair, 12, 0);
    EXPECT_EQ(alone[0].action, PetAction::walk(40, After::sleep));

    FixedRandom unused({0.1});
    nextPetAction(alone, 0, std::nullopt, unused, 12, 0);
    EXPECT_EQ(alone[0].action, PetAction::walk(40, After::sleep)) << "unchanged";
}

} // namespace
