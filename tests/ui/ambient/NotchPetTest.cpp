/*
 * Checks how the pets move on the closed notch and where the shell puts them. The motion tests
 * build an animation scene without a widget and sample its layers at chosen seconds, so a position
 * depends on the time asked for and not on a running ticker. The shell tests start from the
 * model's pet settings and geometry and follow them to the island row, the drawn notch, the screen
 * edge, the pet tab and the home block.
 */
#include "ShellTestSupport.h"

#include "ambient/PetHome.h"
#include "ui/TabPages.h"
#include "ui/ambient/EdgeHandleMarks.h"
#include "ui/controls/FrameTicker.h"
#include "ui/ambient/LiveActivityView.h"
#include "ui/ambient/NotchPet.h"
#include "ui/ambient/PetSceneView.h"
#include "ui/ambient/PetView.h"
#include "ui/notch/NotchRootView.h"
#include "ui/planner/home/HomeBlockView.h"

#include <QLayout>

namespace {

class NotchPetTest : public ShellTest
{
protected:
    // The layers of pets in a host of `size`; a lone roaming pet keeps its ends.
    static AnimationScene scene(const QList<PetKind> &kinds, const NotchPetPath &path, QSizeF size)
    {
        AnimationScene scene;
        NotchPet::build(scene, size, 1, kinds, path, [] { return false; });
        return scene;
    }
    // Where a layer's sprite stands at a time: its centre x and whether it faces left.
    static std::pair<double, bool> at(const AnimationLayer &layer, double seconds)
    {
        // A layer's rect is its resting place; the motion is an offset added for the given time.
        const double x = layer.rect.center().x() + layer.offset(seconds).x();
        // The first half of the frames faces right and the second half left. With 20 frames, 0 to
        // 9 look right and 10 to 19 left.
        return {x, layer.pick(seconds) >= int(layer.frames.size()) / 2};
    }
};

TEST_F(NotchPetTest, TheEdgePetSitsStillFacingRightForItsLoop)
{
    // In a host of 30 x 26 the sprite's rect is (-5, -3, 40, 30): wider than the host by 5 on each
    // side, with its bottom at 27.
    const AnimationScene s = scene({PetKind::cat}, NotchPetPath{NotchPetPath::Kind::sit}, {30, 26});
    ASSERT_EQ(s.layers.size(), 1);
    const AnimationLayer &layer = s.layers.first();
    EXPECT_EQ(layer.rect, QRectF(15 - 20, 26 + 1 - 30, 40, 30)) << "centred, its bottom a point below the edge";
    EXPECT_EQ(s.framesPerSecond, 8);
    // The times reach past two ends of the loop, at 38 and 76 s, and the pet must not shift or
    // turn at either.
    for (double t : {0.0, 5.0, 20.0, 37.9, 38.1, 80.0})
        EXPECT_EQ(at(layer, t), (std::pair<double, bool>{15, false})) << t;
    // The loop is 38 s: the first frame shows again at 38.
    EXPECT_EQ(layer.pick(38.05), 0);
    // At 8 frames per second the loop has 304 steps. 37.95 s falls in the last one, 303, and 38.05
    // s in step 0 again.
    EXPECT_NE(layer.pick(37.95), 0);
    // With no pets there is no layer at all.
    EXPECT_TRUE(scene({}, NotchPetPath{NotchPetPath::Kind::sit}, {30, 26}).layers.isEmpty());
}

TEST_F(NotchPetTest, ALanePetGlidesBetweenItsKeyPointsAndTurns)
{
    const AnimationScene s = scene({PetKind::cat}, NotchPetPath{NotchPetPath::Kind::lane}, {36, 28});
    const AnimationLayer &layer = s.layers.first();
    EXPECT_EQ(layer.rect.center().x(), 7) << "it starts 11 left of the middle";
    EXPECT_EQ(layer.rect.bottom(), 28) << "a host under 32 high stands the pet on its bottom";
    struct Case
    {
        double t;
        double x;
        bool left;
    };
    // The first glide goes from 7 to 23 in 0.75 s, so half-way through it stands at 15. At 9.75 s
    // it has turned left before moving, then passes 18 and 13 a quarter of a second apart. The
    // last case is one whole loop of 36.25 s later and must match the one at 0.375 s.
    for (const Case &c : {Case{0, 7, false}, Case{0.375, 15, false}, Case{0.75, 23, false}, Case{9.75, 23, true},
                          Case{10.0, 18, true}, Case{10.25, 13, true}, Case{16.5, 15.5, false}, Case{35.9, 16.5, true},
                          Case{36.25 + 0.375, 15, false}}) {
        const auto [x, left] = at(layer, c.t);
        EXPECT_NEAR(x, c.x, 1e-9) << c.t;
        EXPECT_EQ(left, c.left) << c.t;
    }
    // The rule changes at a height of 32: at 31 the pet's bottom is at 31, at 32 it is at 32 - 4 =
    // 28.
    EXPECT_EQ(scene({PetKind::cat}, NotchPetPath{NotchPetPath::Kind::lane}, {36, 31}).layers.first().rect.bottom(), 31);
    EXPECT_EQ(scene({PetKind::cat}, NotchPetPath{NotchPetPath::Kind::lane}, {36, 32}).layers.first().rect.bottom(), 28)
        << "32 high: 4 up";

    // Two pets: the cat about 18, the dog about 40 after sitting 3 s in the middle.
    const AnimationScene two = scene({PetKind::cat, PetKind::dog}, NotchPetPath{NotchPetPath::Kind::lane}, {58, 28});
    // The dog's lane is the cat's moved 22 to the right, 7 and 29. It sits for 3 s, glides 16 in
    // 0.75 s, and is looked at 0.25 s after it arrives.
    ASSERT_EQ(two.layers.size(), 2);
    EXPECT_EQ(at(two.layers[0], 0).first, 7);
    EXPECT_EQ(at(two.layers[1], 0).first, 29);
    EXPECT_EQ(at(two.layers[1], 3).first, 29);
    EXPECT_NEAR(at(two.layers[1], 3 + 0.75 + 0.25).first, 29 + 16, 1e-9);
}

// Three things are needed together: the setting, at least one animal and the pet feature. The test
// takes each of them away in turn.
TEST_F(NotchPetTest, PetsShowOnTheClosedNotchOnlyWhenAsked)
{
    AppModel &m = modelWith(allFeaturesBut());
    m.pet().setAnimals({PetKind::cat, PetKind::dog});
    EXPECT_FALSE(m.showsPetInNotch()) << "not asked for";
    m.pet().setInNotch(true);
    EXPECT_TRUE(m.showsPetInNotch());

    NotchRootView root(m, makeTabPage);
    showAt(root, QSize(748, 260));
    // The island row: both pets pace their lane at the start of the left group, 58 wide.
    LiveActivityView *activity = root.activity();
    ASSERT_TRUE(activity && activity->isIslandRow());
    NotchPet *place = activity->petPlace();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->kinds(), (QList<PetKind>{PetKind::cat, PetKind::dog}));
    EXPECT_EQ(place->path().kind, NotchPetPath::Kind::lane);
    EXPECT_EQ(place->width(), 58);
    // First in the left group's layout, so the pets stand before whatever else the row shows.
    EXPECT_EQ(activity->leftGroup()->layout()->itemAt(0)->widget(), place);
    EXPECT_TRUE(place->ticker().isTicking());
    EXPECT_EQ(activity->petOverlay(), nullptr);
    // A refresh for something else keeps them walking.
    const QUuid tea = *m.roots().timers().start(QStringLiteral("Tea"), 600);
    settle();
    // The very same widget must remain; a new one would start the walk from the beginning.
    EXPECT_EQ(root.activity()->petPlace(), place);

    // A drawn notch: the pets roam the whole row, 29 from each end.
    NotchGeometry drawn = m.geometry();
    // This edits a copy of the geometry; the views follow only once it is handed back to the
    // model.
    drawn.islandStyle = false;
    drawn.notchSize = QSizeF(180, 32);
    m.setGeometry(drawn);
    settle();
    activity = root.activity();
    ASSERT_FALSE(activity->isIslandRow());
    NotchPet *overlay = activity->petOverlay();
    ASSERT_NE(overlay, nullptr);
    // Both sides are equally wide, with the notch of 180 between them.
    const double side = closedSides(m.closedNotch().closedItems(), false);
    const double whole = 2 * side + 180;
    EXPECT_EQ(overlay->width(), int(whole));
    EXPECT_EQ(overlay->path(), NotchPetPath::roam(29, 29)) << "the timer's minutes take the right side";
    // The overlay lies across the whole row, so it has to let clicks through to what is under it.
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    m.roots().timers().stop(tea);
    settle();
    // With the minutes gone the right side is free, so the second end moves out to 29 short of the
    // row's width. Sides of 40 would give 2 x 40 + 180 - 29 = 231. The sides are reckoned anew
    // because the items have changed.
    EXPECT_EQ(root.activity()->petOverlay()->path(), NotchPetPath::roam(29, int(2 * closedSides(m.closedNotch().closedItems(), false) + 180) - 29));

    // At a screen edge the first pet sits at the end of the marks.
    EdgeHandleMarks marks(m);
    // Two pets are still set here, yet the edge has room for one and takes the first in the list.
    showAt(marks, QSize(36, 120));
    ASSERT_NE(marks.edgePet(), nullptr);
    EXPECT_EQ(marks.edgePet()->kinds(), QList<PetKind>{PetKind::cat});
    EXPECT_EQ(marks.edgePet()->size(), QSize(30, 26));

    // Pets off, or none: nothing on the notch.
    m.pet().setAnimals({});
    EXPECT_FALSE(m.showsPetInNotch());
    settle();
    EXPECT_EQ(root.activity()->petOverlay(), nullptr);
    // An animal is put back first, so the refusal below can come only from the feature being off.
    m.pet().setAnimals({PetKind::dog});
    m.setFeature(Feature::pet, false);
    EXPECT_FALSE(m.showsPetInNotch());
}

TEST_F(NotchPetTest, ThePetTabAndTheHomeBlockShowThePets)
{
    AppModel &m = modelWith(allFeaturesBut(), {HomeBlock::pet});
    // The page has no parent, so the test owns it and deletes it below.
    QWidget *page = makeTabPage(NotchTab::pet, m);
    auto *view = qobject_cast<PetView *>(page);
    ASSERT_NE(view, nullptr);
    // The pin chip tells the two forms apart: the page has one, the home block's card does not.
    EXPECT_NE(view->pinChip(), nullptr) << "the full form";
    showAt(*view, QSize(700, 200));
    EXPECT_TRUE(view->scene()->ticker().isTicking());
    view->hide();
    EXPECT_FALSE(view->scene()->ticker().isTicking()) << "hidden: the scene stops";
    delete page;

    HomeBlockView block(HomeBlock::pet, m, {});
    auto *compact = block.findChild<PetView *>();
    ASSERT_NE(compact, nullptr);
    EXPECT_EQ(compact->pinChip(), nullptr) << "the compact form";
    EXPECT_EQ(compact->objectName(), "petViewCompact");
}

} // namespace
