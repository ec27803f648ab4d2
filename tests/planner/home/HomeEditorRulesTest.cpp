/*
 * Tests the editor that arranges blocks on Home, first as pure rules and then through the app
 * model. A drop takes the visible blocks, a drag and a target, and returns the new visible list;
 * the model then merges that list with what is saved. The rule tests need no model, while the
 * store tests check both the list in memory and the one loaded back.
 */
#include "planner/home/HomeEditorRules.h"

#include "AppModelFixture.h"

namespace {

using B = HomeBlock;

QStringList names(const QList<HomeBlock> &blocks)
{
    return HomeBlock::rawValues(blocks);
}

QSet<Feature> allFeatures()
{
    return QSet<Feature>(Feature::allCases().cbegin(), Feature::allCases().cend());
}

TEST(HomeEditorRules, DropRules)
{
    const QList<HomeBlock> one{B::note};
    const QList<HomeBlock> two{B::note, B::todos};
    const QList<HomeBlock> three{B::note, B::todos, B::routines};
    struct Case
    {
        const char *what;
        QList<HomeBlock> visible;
        // The drag's second field is the slot it came from; left empty, the block comes from the
        // shelf.
        BlockDrag drag;
        std::optional<int> target;
        bool overShelf;
        QStringList expected;
    };
    const Case cases[] = {
        {"shelf onto the filled slot 0 of one goes before it", one, {B::today, {}, {}}, 0, false, {"today", "note"}},
        {"shelf onto empty slot 2 of one goes second", one, {B::today, {}, {}}, 2, false, {"note", "today"}},
        {"shelf onto a full Home replaces the block", three, {B::today, {}, {}}, 1, false, {"note", "today", "routines"}},
        {"shelf chip dropped outside changes nothing", two, {B::today, {}, {}}, std::nullopt, false, {"note", "todos"}},
        {"shelf chip dropped on the shelf changes nothing", two, {B::today, {}, {}}, std::nullopt, true, {"note", "todos"}},
        {"a onto slot 2 gives b c a", three, {B::note, 0, {}}, 2, false, {"todos", "routines", "note"}},
        {"c onto slot 0 gives c a b", three, {B::routines, 2, {}}, 0, false, {"routines", "note", "todos"}},
        {"two blocks swap", two, {B::note, 0, {}}, 1, false, {"todos", "note"}},
        {"onto an empty slot past the end goes last", two, {B::note, 0, {}}, 2, false, {"todos", "note"}},
        {"onto its own slot changes nothing", three, {B::todos, 1, {}}, 1, false, {"note", "todos", "routines"}},
        {"a slot onto the shelf takes it off", three, {B::todos, 1, {}}, std::nullopt, true, {"note", "routines"}},
        {"off to the shelf removes every copy", {B::pet, B::note, B::pet}, {B::pet, 0, {}}, std::nullopt, true, {"note"}},
        {"a slot dropped nowhere changes nothing", three, {B::todos, 1, {}}, std::nullopt, false, {"note", "todos", "routines"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(homeDropResult(c.visible, c.drag, c.target, c.overShelf)), c.expected) << c.what;
}

TEST(HomeEditorRules, TargetsShelfAndMessages)
{
    // The slots are 100 wide with gaps of 10, so slot 0 covers x from 0 up to but not including
    // 100. QRectF::contains would accept the far edge too, so it does not give this result by
    // itself.
    const QMap<int, QRectF> frames{{0, {0, 100, 100, 80}}, {1, {110, 100, 100, 80}}, {2, {220, 100, 100, 80}}};
    EXPECT_EQ(homeTargetSlot(frames, {0, 100}), 0) << "the minimum edge is inside";
    EXPECT_EQ(homeTargetSlot(frames, {100, 120}), std::nullopt) << "the maximum edge is outside";
    EXPECT_EQ(homeTargetSlot(frames, {150, 179.5}), 1);
    EXPECT_EQ(homeTargetSlot(frames, {105, 120}), std::nullopt) << "the gap between frames";
    EXPECT_EQ(homeTargetSlot({}, {10, 10}), std::nullopt) << "no frame reported yet";

    const QRectF shelf(0, 0, 320, 80);
    EXPECT_TRUE(homeShelfTargeted(BlockDrag{B::note, 1, {20, 20}}, shelf));
    // A block from the shelf is already there, so dropping it back would change nothing and the
    // shelf is not marked as a target.
    EXPECT_FALSE(homeShelfTargeted(BlockDrag{B::note, std::nullopt, {20, 20}}, shelf)) << "only a drag off Home";
    EXPECT_FALSE(homeShelfTargeted(BlockDrag{B::note, 1, {20, 90}}, shelf));
    EXPECT_FALSE(homeShelfTargeted(std::nullopt, shelf));

    EXPECT_EQ(homeShelfMessage(true, true), "Drop to take it off Home");
    EXPECT_EQ(homeShelfMessage(false, true),
              "Drag a block onto one on Home to swap them. Drag one up here to take it off.");
    EXPECT_EQ(homeShelfMessage(false, false), "Drag a block onto Home. Up to three side by side.");
}

TEST(HomeEditorRules, ShelfOffersBlocksOfFeaturesThatAreOnInCatalogueOrder)
{
    QSet<Feature> features{Feature::todos, Feature::note, Feature::reminders};
    // Note is missing because it is already on Home. Today and timers are offered although the
    // feature set names neither, so blocks and features do not match one to one.
    EXPECT_EQ(names(homeShelfBlocks(features, {B::note})), (QStringList{"today", "todos", "reminders", "timers"}));
    EXPECT_TRUE(homeShelfBlocks(features, {B::today, B::todos, B::note, B::reminders, B::timers}).isEmpty());
    EXPECT_EQ(homeShelfBlocks(allFeatures(), {}).size(), HomeBlock::count);
}

class HomeEditorStoreTest : public AppModelTest
{
};

TEST_F(HomeEditorStoreTest, ADropStoresTheVisibleListAlsoWhenItChangesNothing)
{
    AppModel &m = makeModel();
    // Five blocks are saved but only three are shown, so pet and today are the ones that can be
    // lost.
    m.setHomeBlocks({B::note, B::todos, B::routines, B::pet, B::today});
    const QList<HomeBlock> visible = m.visibleHomeBlocks();

    // The order is the same; what lay past the three shown drops out all the same.
    m.setVisibleHomeBlocks(homeDropResult(visible, {B::todos, 1, {}}, 1, false));
    EXPECT_EQ(names(m.homeBlocks()), (QStringList{"note", "todos", "routines"}));
    // Loading the list again shows that it was saved and not just changed in memory.
    EXPECT_EQ(names(loadHomeBlocks()), (QStringList{"note", "todos", "routines"}));

    m.setVisibleHomeBlocks(homeDropResult(m.visibleHomeBlocks(), {B::note, 0, {}}, 2, false));
    EXPECT_EQ(names(m.homeBlocks()), (QStringList{"todos", "routines", "note"}));
    EXPECT_EQ(names(loadHomeBlocks()), (QStringList{"todos", "routines", "note"}));
}

TEST_F(HomeEditorStoreTest, BlocksOfFeaturesThatAreOffKeepTheirSavedPlace)
{
    AppModel &m = makeModel();
    m.setHomeBlocks({B::note, B::pet, B::todos});
    // Turning the feature off hides pet without deleting it from the saved list, which the next
    // drop has to respect.
    m.setFeature(Feature::pet, false);
    EXPECT_EQ(names(m.visibleHomeBlocks()), (QStringList{"note", "todos"}));
    m.setVisibleHomeBlocks(homeDropResult(m.visibleHomeBlocks(), {B::today, {}, {}}, 2, false));
    // The new visible list comes first and the hidden pet follows it, moving from second place to
    // last. In the test above pet's feature was on, so there it was dropped and not kept.
    EXPECT_EQ(names(m.homeBlocks()), (QStringList{"note", "todos", "today", "pet"}));
    m.setFeature(Feature::pet, true);
    // With its feature on again pet is fourth in the saved list, past the three that are shown, so
    // it stays out of sight.
    EXPECT_EQ(names(m.visibleHomeBlocks()), (QStringList{"note", "todos", "today"}));
}

} // namespace
