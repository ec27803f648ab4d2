/*
 * Checks which position cards the screen allows, which one is shown as chosen, and what a pick
 * stores. The two flags tell whether the computer has a notch and whether the system has its own
 * island. The stored placement and the shown choice differ because a default is kept as automatic.
 */
#include "windows/PlacementChoices.h"

#include <gtest/gtest.h>

namespace {

using namespace PlacementChoices;
using P = NotchPlacement;

// Marks unavailable cards in the text, so one comparison covers titles, order and availability.
QStringList titles(const QList<Card> &cards)
{
    QStringList out;
    for (const Card &c : cards)
        out << c.title + (c.isAvailable ? "" : " (off)");
    return out;
}

TEST(PlacementChoices, CardsFollowTheScreen)
{
    // On a notch without a system island, the Island card is listed but switched off. With a
    // system island, Notch and Island become the single card "Beside the Island".
    EXPECT_EQ(titles(cards(true, false)), QStringList({"Notch", "Island (off)", "Left Edge", "Right Edge"}));
    EXPECT_EQ(cards(true, false)[1].detail, "Not on a computer with a notch");
    EXPECT_EQ(titles(cards(true, true)), QStringList({"Beside the Island", "Left Edge", "Right Edge"}));
    EXPECT_EQ(titles(cards(false, false)), QStringList({"Island", "Notch", "Left Edge", "Right Edge"}));
    EXPECT_EQ(cards(false, false)[0].detail, "A small pill at the top");
    EXPECT_EQ(cards(false, false)[1].detail, "A notch at the top");
}

TEST(PlacementChoices, SelectionAndPicks)
{
    // automatic resolves by screen: notch on a notch, island otherwise. With a system island a
    // stored notch also shows as island, as there is only one card for both. A stored island shows
    // as island even where its card is off.
    struct Case
    {
        bool notch, island;
        P stored;
        Choice shown;
    } shown[] = {{true, false, P::automatic, Choice::notch}, {true, true, P::automatic, Choice::island},
                 {true, true, P::notch, Choice::island},     {false, false, P::automatic, Choice::island},
                 {true, false, P::island, Choice::island},   {false, false, P::left, Choice::left}};
    for (const Case &c : shown)
        EXPECT_EQ(current(c.stored, c.notch, c.island), c.shown);

    // The default of each kind of screen is stored as automatic.
    EXPECT_EQ(placementFor(Choice::notch, true, false), P::automatic);
    EXPECT_EQ(placementFor(Choice::island, false, false), P::automatic);
    EXPECT_EQ(placementFor(Choice::notch, false, false), P::notch);
    // With a system island the pick is stored as island, not automatic, although automatic is
    // shown as the same card there.
    EXPECT_EQ(placementFor(Choice::island, true, true), P::island);
    EXPECT_EQ(placementFor(Choice::island, true, false), P::island);
    EXPECT_EQ(placementFor(Choice::right, true, false), P::right);
}

} // namespace
