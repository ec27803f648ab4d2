#include "ambient/PetBehaviour.h"

#include <QRandomGenerator>

#include <cmath>

namespace {

class SystemPetRandom final : public PetRandom
{
public:
    double unit() override { return QRandomGenerator::global()->generateDouble(); }
    int whole(int a, int b) override { return int(QRandomGenerator::global()->bounded(qint64(a), qint64(b) + 1)); }
    double number(double a, double b) override { return a + (b - a) * QRandomGenerator::global()->generateDouble(); }
    bool coin() override { return QRandomGenerator::global()->bounded(2) == 1; }
};

bool anotherHeadsToLounge(const std::vector<PetState> &pets, size_t index)
{
    for (size_t i = 0; i < pets.size(); ++i)
        if (i != index && pets[i].headingToLounge())
            return true;
    return false;
}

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
    const double sleepy = (hour >= 7 && hour <= 22) ? 0.22 : 0.5;
    if (r < sleepy && !pet.resting()) {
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
