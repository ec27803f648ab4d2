#pragma once

#include "vocabulary/NotchPlacement.h"

#include <QList>
#include <QString>

// The placement step's cards: which are offered on this screen, their texts, which one is
// selected and what a pick stores (the default of each kind of screen is stored as automatic).
namespace PlacementChoices {

enum class Choice { notch, island, left, right };

struct Card
{
    Choice choice;
    QString title;
    QString detail;
    bool isAvailable = true;
};

QList<Card> cards(bool hasNotch, bool systemIsland);
Choice current(NotchPlacement placement, bool hasNotch, bool systemIsland);
NotchPlacement placementFor(Choice choice, bool hasNotch, bool systemIsland);

} // namespace PlacementChoices
