/*
 * Translates between the stored placement and the cards a person picks from, using the two screen
 * flags. cards lists what to offer, current finds the card for a stored value, and placementFor
 * turns a pick back into a value, so the last two must change together. When both flags are set,
 * all three let the system island decide.
 */
#include "windows/PlacementChoices.h"

namespace PlacementChoices {

namespace {

Card card(Choice c, bool hasNotch, bool systemIsland)
{
    switch (c) {
    case Choice::notch:
        return {c, QStringLiteral("Notch"), hasNotch ? QStringLiteral("Around the camera") : QStringLiteral("A notch at the top")};
    case Choice::island:
        // Tested before hasNotch, so a computer with both gets the available card and not the
        // unavailable one below.
        if (systemIsland)
            return {c, QStringLiteral("Beside the Island"), QStringLiteral("Next to the computer's island")};
        // The last value sets isAvailable to false: the card stays in the list but is marked as
        // not on offer.
        if (hasNotch)
            return {c, QStringLiteral("Island"), QStringLiteral("Not on a computer with a notch"), false};
        return {c, QStringLiteral("Island"), QStringLiteral("A small pill at the top")};
    case Choice::left:
        return {c, QStringLiteral("Left Edge"), QStringLiteral("A pill on the side")};
    case Choice::right:
        return {c, QStringLiteral("Right Edge"), QStringLiteral("A pill on the side")};
    }
    return {c, {}, {}};
}

} // namespace

QList<Card> cards(bool hasNotch, bool systemIsland)
{
    QList<Choice> order;
    // The first card in each order is the one current selects for automatic. Beside a system
    // island there is no notch card at all.
    if (systemIsland)
        order = {Choice::island, Choice::left, Choice::right};
    else if (hasNotch)
        order = {Choice::notch, Choice::island, Choice::left, Choice::right};
    else
        order = {Choice::island, Choice::notch, Choice::left, Choice::right};
    QList<Card> list;
    for (const Choice c : order)
        list.append(card(c, hasNotch, systemIsland));
    return list;
}

Choice current(NotchPlacement placement, bool hasNotch, bool systemIsland)
{
    switch (placement) {
    case NotchPlacement::automatic:
        return systemIsland ? Choice::island : hasNotch ? Choice::notch : Choice::island;
    case NotchPlacement::notch:
        // A stored notch has no card beside a system island, so the island card is selected in its
        // place.
        return systemIsland ? Choice::island : Choice::notch;
    case NotchPlacement::island:
        return Choice::island;
    case NotchPlacement::left:
        return Choice::left;
    case NotchPlacement::right:
        return Choice::right;
    }
    return Choice::island;
}

NotchPlacement placementFor(Choice choice, bool hasNotch, bool systemIsland)
{
    const bool notchOnly = hasNotch && !systemIsland;
    switch (choice) {
    case Choice::notch:
        // On a screen with just a notch, automatic already means the notch; elsewhere the pick has
        // to be stored by name.
        return notchOnly ? NotchPlacement::automatic : NotchPlacement::notch;
    case Choice::island:
        // Automatic fits only a screen with neither notch nor island. On a notched one it would
        // read back as the notch and lose the pick.
        return notchOnly || systemIsland ? NotchPlacement::island : NotchPlacement::automatic;
    case Choice::left:
        return NotchPlacement::left;
    case Choice::right:
        return NotchPlacement::right;
    }
    return NotchPlacement::automatic;
}

} // namespace PlacementChoices
