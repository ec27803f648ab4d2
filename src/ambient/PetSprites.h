#pragma once

#include "ambient/PixelCanvas.h"

#include <QImage>
#include <QString>

#include <array>
#include <optional>

enum class PetKind { cat, dog };

inline constexpr std::array<PetKind, 2> kAllPetKinds{PetKind::cat, PetKind::dog};

QString petKindRawValue(PetKind kind);
// Exact and case-sensitive; nothing for any other text.
std::optional<PetKind> petKindFromRawValue(const QString &text);

struct PetPose final
{
    enum class Kind { stand, sit, sleep, eat, happy };
    Kind kind = Kind::stand;
    // Only for stand: nothing is standing still, 0...3 a walking frame.
    std::optional<int> step;

    static PetPose stand(std::optional<int> step = std::nullopt) { return {Kind::stand, step}; }
    static PetPose sit() { return {Kind::sit, std::nullopt}; }
    static PetPose sleep() { return {Kind::sleep, std::nullopt}; }
    static PetPose eat() { return {Kind::eat, std::nullopt}; }
    static PetPose happy() { return {Kind::happy, std::nullopt}; }

    friend bool operator==(const PetPose &, const PetPose &) = default;
};

// A 7 x 6 heart and a 5 x 5 white Z, made once and shared.
const QImage &heartImage();
const QImage &sleepGlyph();

// One 40 x 30 frame, facing right, paws on row 27; they only paint, never clear. `phase` (0 or
// 1) is a pose's alternate frame, `blink` shuts the eyes of the open-eyed poses.
void drawCat(PixelCanvas &canvas, const PetPose &pose, int phase, bool blink);
void drawDog(PixelCanvas &canvas, const PetPose &pose, int phase, bool blink);
// The dog's painter for the dog, the cat's for every other kind.
void drawPet(PixelCanvas &canvas, PetKind kind, const PetPose &pose, int phase, bool blink);
