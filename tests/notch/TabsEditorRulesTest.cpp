/*
 * Pins down how the tab editor sorts tabs into bar, shelf and off lists, and what a dragged chip
 * does at a given pointer position. The tests build two inputs by hand, a set of lists and a set
 * of chip frames, and pass both with a drag to static functions. The same bar list feeds both
 * helpers in most tests, so indexes and rectangles agree. Pointer positions and frames share one
 * coordinate system, while the insertion marker is reported relative to the bar's corner.
 */
#include "notch/TabsEditorRules.h"

#include <gtest/gtest.h>

namespace {

using T = NotchTab;

// Lets a test write bare enumerators: the element type is NotchTab::Value, and append turns each
// one into a NotchTab.
QList<NotchTab> tabs(std::initializer_list<NotchTab::Value> values)
{
    QList<NotchTab> out;
    for (const auto v : values)
        out.append(v);
    return out;
}

// A bar of chips 60 wide and 28 high, 4 apart, wrapping after three per row, in a bar whose
// top-left corner is (10, 40).
TabEditorFrames framesFor(const QList<NotchTab> &bar)
{
    TabEditorFrames f;
    // This gives 200 by 72, so the bar spans x 10 to 210 and y 40 to 112. Room for two rows is
    // reserved whatever the number of chips, which keeps the pointer positions in the tests valid
    // for short bars as well.
    f.bar = QRectF(10, 40, 6 + 3 * 60 + 2 * 4 + 6, 6 + 2 * 28 + 4 + 6);
    for (int i = 0; i < bar.size(); ++i) {
        // Integer division picks the row and the remainder the column: index 4 lands in row 1,
        // column 1, so its chip starts at (80, 78).
        const int row = i / 3;
        const int col = i % 3;
        // Frames are keyed by tab rather than by index, so a test can take one chip's frame away
        // without shifting the others.
        f.chips.insert(bar.at(i), QRectF(16 + col * 64, 46 + row * 32, 60, 28));
    }
    // The shelf starts 38 below the bar's bottom edge of 112, so a point such as (100, 140) lies
    // between the two and belongs to neither rectangle.
    f.shelf = QRectF(10, 150, 200, 80);
    return f;
}

// The caller picks max freely: passing the bar's own size gives a full notch, and 18 leaves plenty
// of room. The off list is not filled in, as the drag rules tested with these lists need only the
// other fields.
TabEditorLists listsFor(const QList<NotchTab> &bar, int max, const QList<NotchTab> &shelf = {})
{
    TabEditorLists lists;
    lists.bar = bar;
    lists.max = max;
    lists.shelf = shelf;
    return lists;
}

TEST(TabsEditorRulesTest, BarShelfAndOffListsComeFromTheModelsLists)
{
    const QList<NotchTab> order = tabs({T::media, T::home, T::tray, T::pet, T::clipboard, T::agents});
    const QSet<NotchTab> hidden = {T::pet, T::clipboard, T::agents};
    // The lambda below captures this set by reference, so assigning to it later changes what
    // counts as available without building a new predicate.
    QSet<NotchTab> offTabs = {T::agents, T::home};
    auto available = [&](NotchTab t) { return !offTabs.contains(t); };
    // Visible: available and not hidden, in order.
    const QList<NotchTab> visible = tabs({T::media, T::tray});

    TabEditorLists lists = tabEditorLists(visible, 18, order, hidden, available);
    EXPECT_EQ(lists.bar, tabs({T::media, T::tray}));
    EXPECT_EQ(lists.shelf, tabs({T::pet, T::clipboard})) << "hidden tabs whose features are on, in tab order";
    // Being unavailable is what puts a tab here, hidden or not: home is not hidden and agents is,
    // yet both are listed, and agents stays off the shelf.
    EXPECT_EQ(lists.off, tabs({T::home, T::agents})) << "in case order";
    EXPECT_FALSE(lists.isFull());
    EXPECT_EQ(TabsEditor::countText(lists), "2 of 18 tabs");
    // The note in brackets belongs to home being off. Further down, with agents alone in the set,
    // the text ends after the name.
    EXPECT_EQ(TabsEditor::offText(lists), "Off in Features: Home, Agents (nothing on Home)");

    // A smaller notch: the visible tabs past max wait on the shelf although not hidden.
    lists = tabEditorLists(visible, 1, order, hidden, available);
    EXPECT_EQ(lists.bar, tabs({T::media}));
    // Tabs that do not fit follow the hidden ones: tray comes before pet in the tab order, yet it
    // ends the shelf because it is there for lack of room.
    EXPECT_EQ(lists.shelf, tabs({T::pet, T::clipboard, T::tray}));
    EXPECT_TRUE(lists.isFull());

    offTabs = {T::agents};
    // The visible list is left as it was although home is now available; only the off text is
    // checked from here on.
    lists = tabEditorLists(visible, 18, order, hidden, available);
    EXPECT_EQ(TabsEditor::offText(lists), "Off in Features: Agents");
    offTabs = {};
    EXPECT_TRUE(TabsEditor::offText(tabEditorLists(visible, 18, order, hidden, available)).isEmpty());
}

TEST(TabsEditorRulesTest, TheDropIndexCountsTheChipsBeforeThePointer)
{
    const QList<NotchTab> bar = tabs({T::home, T::tray, T::media, T::pet, T::agents});
    const TabEditorFrames frames = framesFor(bar);
    const TabEditorLists lists = listsFor(bar, 18);
    struct Case
    {
        const char *what;
        NotchTab dragged;
        QPointF at;
        std::optional<int> index;
    };
    // A chip counts as before the pointer when it is in a row above, or in the same row with its
    // middle left of the pointer. Home spans x 16 to 76 with its middle at 46, so x 20 gives 0 and
    // x 50 gives 1. At (60, 92) with home dragged, tray and media count from the row above and pet
    // from its own row, while agents, with its middle at 110, does not: 3.
    const Case cases[] = {
        {"left half of the first chip", T::agents, {20, 60}, 0},
        {"right half of the first chip", T::agents, {50, 60}, 1},
        {"right of the last chip of row one", T::agents, {200, 60}, 3},
        {"second row, left of its first chip", T::home, {18, 92}, 2},
        {"second row, between its two chips", T::home, {60, 92}, 3},
        {"below every row counts them all", T::tray, {100, 110}, 4},
        {"the grown bar's margin still targets", T::tray, {2, 30}, 0},
        {"outside the grown bar", T::tray, {100, 140}, std::nullopt},
        {"the dragged chip itself is not counted", T::home, {200, 60}, 2},
    };
    for (const Case &c : cases) {
        // The second field says where the drag began: true for a chip from the bar, false for one
        // from the shelf.
        const std::optional<TabDrag> drag = TabDrag{c.dragged, true, c.at};
        EXPECT_EQ(TabsEditor::dropIndex(drag, lists, frames), c.index) << c.what;
    }
    // With no drag under way there is no index, which differs from index 0, a real place at the
    // front.
    EXPECT_FALSE(TabsEditor::dropIndex(std::nullopt, lists, frames));

    // Chips without a known frame are skipped.
    TabEditorFrames partial = frames;
    // With home's frame gone, tray and media are still counted, so the result is 2 where the full
    // set of frames gives 3 for the same point.
    partial.chips.remove(T::home);
    EXPECT_EQ(TabsEditor::dropIndex(TabDrag{T::agents, true, {200, 60}}, lists, partial), 2);
}

TEST(TabsEditorRulesTest, TargetsFollowTheRulesOfFullAndSingleBars)
{
    const QList<NotchTab> bar = tabs({T::home, T::tray});
    const TabEditorFrames frames = framesFor(bar);
    const QPointF overBar(40, 60);
    const QPointF overShelf(50, 180);
    struct Case
    {
        const char *what;
        TabEditorLists lists;
        TabDrag drag;
        bool bar;
        bool shelf;
    };
    // Full means the bar holds as many tabs as max, here two chips with max 2. That refuses a chip
    // from the shelf but not one already in the bar, since a reorder does not raise the count. A
    // lone bar chip is kept off the shelf because hiding it would leave the bar empty.
    const Case cases[] = {
        {"bar chip over the bar", listsFor(bar, 18), {T::tray, true, overBar}, true, false},
        {"bar chip over the shelf", listsFor(bar, 18), {T::tray, true, overShelf}, false, true},
        {"the last bar chip never targets the shelf", listsFor(tabs({T::home}), 18), {T::home, true, overShelf},
         false, false},
        {"shelf chip over the bar", listsFor(bar, 18), {T::pet, false, overBar}, true, false},
        {"shelf chip over the bar of a full notch", listsFor(bar, 2), {T::pet, false, overBar}, false, false},
        {"bar chip over the bar of a full notch", listsFor(bar, 2), {T::tray, true, overBar}, true, false},
        {"shelf chip over the shelf", listsFor(bar, 18), {T::pet, false, overShelf}, false, false},
    };
    for (const Case &c : cases) {
        // Both questions are asked for each case, so the table also shows that a drag does not
        // target the bar and the shelf at once.
        EXPECT_EQ(TabsEditor::isBarTargeted(c.drag, c.lists, frames), c.bar) << c.what;
        EXPECT_EQ(TabsEditor::isShelfTargeted(c.drag, c.lists, frames), c.shelf) << c.what;
    }
}

TEST(TabsEditorRulesTest, DropsReorderAddOrHideAndRefusedMovesChangeNothing)
{
    const QList<NotchTab> bar = tabs({T::home, T::tray, T::media});
    const TabEditorFrames frames = framesFor(bar);
    struct Case
    {
        const char *what;
        TabEditorLists lists;
        TabDrag drag;
        // An empty optional means the drop is refused. A chip dropped back in its own place is not
        // refused: it returns a list equal to the old one.
        std::optional<QList<NotchTab>> result;
    };
    // The index is found without the dragged chip, which is then inserted there. Home let go at
    // (200, 60) has tray and media before it, so it goes in at 2, the end. Pet at (50, 60) is past
    // home's middle at 46 and goes in at 1.
    const Case cases[] = {
        {"first chip to the end of the row", listsFor(bar, 18), {T::home, true, {200, 60}},
         tabs({T::tray, T::media, T::home})},
        {"last chip to the front", listsFor(bar, 18), {T::media, true, {18, 60}}, tabs({T::media, T::home, T::tray})},
        {"dropped where it was", listsFor(bar, 18), {T::tray, true, {80, 60}}, tabs({T::home, T::tray, T::media})},
        {"bar chip onto the shelf hides it", listsFor(bar, 18), {T::tray, true, {50, 180}}, tabs({T::home, T::media})},
        {"shelf chip into the bar at its place", listsFor(bar, 18, tabs({T::pet})), {T::pet, false, {50, 60}},
         tabs({T::home, T::pet, T::tray, T::media})},
        {"shelf chip let go outside the bar", listsFor(bar, 18, tabs({T::pet})), {T::pet, false, {100, 300}},
         std::nullopt},
        {"shelf chip into a full bar", listsFor(bar, 3, tabs({T::pet})), {T::pet, false, {50, 60}}, std::nullopt},
        {"the only bar chip onto the shelf", listsFor(tabs({T::home}), 18), {T::home, true, {50, 180}},
         std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TabsEditor::drop(c.drag, c.lists, frames), c.result) << c.what;
    EXPECT_FALSE(TabsEditor::drop(std::nullopt, listsFor(bar, 18), frames));

    // Hiding and showing without a drag has no pointer position to go by, so a shown tab is added
    // at the end of the bar.
    EXPECT_EQ(TabsEditor::setHidden(T::tray, true, listsFor(bar, 18)), tabs({T::home, T::media}));
    EXPECT_EQ(TabsEditor::setHidden(T::pet, false, listsFor(bar, 18)), tabs({T::home, T::tray, T::media, T::pet}));
    // Three tabs with max 3 leave no room, and the refusal is an empty optional rather than an
    // unchanged list.
    EXPECT_FALSE(TabsEditor::setHidden(T::pet, false, listsFor(bar, 3))) << "a full notch takes no tab";
}

TEST(TabsEditorRulesTest, TheInsertionMarkerSitsBesideTheChipAtTheIndex)
{
    const QList<NotchTab> bar = tabs({T::home, T::tray, T::media});
    const TabEditorFrames frames = framesFor(bar);
    const TabEditorLists lists = listsFor(bar, 18);
    // Media is the dragged chip, so it is left out when the index is matched to a neighbour. Index
    // 2 is therefore past the last chip, although media's own frame is still in the map.
    const TabDrag drag{T::media, true, {0, 0}};
    // Others: home (16..76), tray (80..140); converted to the bar's coordinates (minus 10, 40).
    EXPECT_EQ(TabsEditor::insertionMarkerCentre(0, drag, lists, frames), QPointF(16 - 2 - 10, 60 - 40));
    // The marker sits in the middle of the 4 wide gap, 2 left of tray's edge at 80, so x is 68 in
    // the bar's coordinates. Its y of 20 is the middle of the chip's row.
    EXPECT_EQ(TabsEditor::insertionMarkerCentre(1, drag, lists, frames), QPointF(80 - 2 - 10, 60 - 40));
    EXPECT_EQ(TabsEditor::insertionMarkerCentre(2, drag, lists, frames), QPointF(140 + 2 - 10, 60 - 40))
        << "past the last chip: right of it";

    // No frame known yet: 8 points in from the bar's left edge, at its middle.
    TabEditorFrames empty;
    // Only the bar's rectangle is set, with no chip frames, so the marker has no neighbour to
    // stand beside. The bar is 72 high, which puts the expected point at (8, 36).
    empty.bar = frames.bar;
    EXPECT_EQ(TabsEditor::insertionMarkerCentre(0, drag, lists, empty), QPointF(8, frames.bar.height() / 2));
}

} // namespace
