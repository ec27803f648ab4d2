#pragma once

#include "ambient/NotchPetScript.h"
#include "ui/ambient/LayerAnimationView.h"

#include <QList>

#include <functional>

// The pets on the closed notch: each pet's looping script is written once per build, every frame
// rendered in advance at the screen's scale, and the host only swaps, mirrors and slides them, at
// most 8 frames a second. A new set of kinds or a new path is a new view.
class NotchPet final : public LayerAnimationView
{
    Q_OBJECT

public:
    // `coin` decides where a lone roaming pet starts; a fair coin by default.
    NotchPet(const QList<PetKind> &kinds, const NotchPetPath &path, QWidget *parent = nullptr,
             std::function<bool()> coin = {});

    const QList<PetKind> &kinds() const { return m_kinds; }
    const NotchPetPath &path() const { return m_path; }

    // The width of the pet place in a row of the closed notch, and the roaming margin.
    static double placeWidth(int animals) { return animals >= 2 ? 58 : 36; }
    static double roamMargin(int animals) { return animals >= 2 ? 29 : 18; }

    // Fills a scene for these pets in a host of `size` (the view's build).
    static void build(AnimationScene &scene, const QSizeF &size, qreal scale, const QList<PetKind> &kinds,
                      const NotchPetPath &path, const std::function<bool()> &coin);

private:
    QList<PetKind> m_kinds;
    NotchPetPath m_path;
};
