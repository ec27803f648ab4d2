/*
 * Checks the pet room: how the scene scales and builds it, when its ticker runs, what clicks do,
 * and how the chips of the page and the card change the settings. PetHome is the shared state: it
 * holds the animals, the sound setting and the places the pets were left at, and both the scene
 * and the chips work through it. A plain room with fixed places and a random source with fixed
 * answers make positions predictable. There are two kinds of time: frames are stepped by hand
 * through the ticker, while the fixture's clock moves apart from them.
 */
#include "FakeSoundPlayer.h"
#include "TestEnvironment.h"
#include "WidgetTestSupport.h"

#include "ambient/PetHome.h"
#include "platform/Defaults.h"
#include "ui/controls/FrameTicker.h"
#include "ui/ambient/PetChip.h"
#include "ui/ambient/PetSceneView.h"
#include "ui/ambient/PetView.h"

#include <QTest>
#include <QWindow>

#include <deque>

namespace {

// Draws from lists, the lowest of each range once they run out.
class ListedRandom final : public PetRandom
{
public:
    std::deque<double> units;
    std::deque<bool> coins;
    // With nothing queued this gives 0.99, coin() gives false and the two range draws give their
    // lower end, so each run of a test goes the same way.
    double unit() override { return take(units, 0.99); }
    int whole(int a, int) override { return a; }
    double number(double a, double) override { return a; }
    bool coin() override { return take(coins, false); }

private:
    template<typename T>
    static T take(std::deque<T> &queue, T otherwise)
    {
        if (queue.empty())
            return otherwise;
        // The value is copied out before the pop, which destroys the element that front() refers
        // to.
        const T value = queue.front();
        queue.pop_front();
        return value;
    }
};

// A plain room of the asked size: the span 10...width-10, the cat's bed at 30, the dog's at 60,
// the cat's bowl spot at 90, the chair at 120, the seat 12 rows above the floor.
PetRoom plainRoom(int width, int height, int, PetDaylight, PetTheme, int *builds = nullptr)
{
    // Callers that do not count builds pass no counter.
    if (builds)
        ++*builds;
    PetRoom room;
    room.image = QImage(width, height, QImage::Format_RGBA8888_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is filled to give the same picture each time.
    room.image.fill(QColor(90, 120, 150));
    room.width = width;
    room.height = height;
    room.floor = height - 7;
    room.seat = height - 19;
    room.walk = {10, width - 10};
    room.beds = {{PetKind::cat, 30}, {PetKind::dog, 60}};
    room.bowls = {{PetKind::cat, 90}};
    // How many rows above the floor a pet lies when it is in its bed.
    room.bedLift = {{PetKind::cat, 5}, {PetKind::dog, 4}};
    room.chair = 120;
    return room;
}

// Gives each test a home on the test's own settings, with a sound player that only records.
class PetSceneTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Made after the base has set up, because the home works on Defaults::suite().
        home = std::make_unique<PetHome>(Defaults::suite(), sound.factory());
    }
    void TearDown() override
    {
        // The home goes before the base tears down the settings it works on.
        home.reset();
        DataFolderTest::TearDown();
    }

    // The view keeps hold of the fixture's home, random source and counters, so it has to be gone
    // before the fixture is.
    std::unique_ptr<PetSceneView> scene(double radius = 14)
    {
        return std::make_unique<PetSceneView>(*home, radius, nullptr,
                                              [this](int w, int h, int corner, PetDaylight light, PetTheme theme) {
                                                  lastCorner = corner;
                                                  return plainRoom(w, h, corner, light, theme, &builds);
                                              },
                                              &random);
    }
    // The settings file read apart from the app.
    std::unique_ptr<Defaults> reread() const
    {
        // Pending changes are written out first and the file is then read by a second object, so a
        // value that stayed in memory would not be found.
        Defaults::suite().sync();
        return std::make_unique<Defaults>(Defaults::suite().filePath());
    }
    // A point of the view `above` room rows over the floor line at room column x.
    static QPoint at(const PetSceneView &view, double x, double above)
    {
        // A room row is pixel() view points high. In a view 174 high the scale is 3, the room has
        // 58 rows and the floor is row 51, so 6 rows lie below it and the floor line is at 174 -
        // 18 = 156. Five rows above that is y = 141. The view must already have a room.
        const int p = view.pixel();
        const double floorLine = view.height() - double(view.room()->height - 1 - view.room()->floor) * p;
        return QPoint(int(x * p), int(floorLine - above * p));
    }

    // Declared before the home so that it outlives it.
    FakeSound sound;
    std::unique_ptr<PetHome> home;
    ListedRandom random;
    int builds = 0;
    // Stays -1 until a room has been built.
    int lastCorner = -1;
};

// The scale is a whole number of view points per room pixel, and the room is kept until its size
// or its light changes.
TEST_F(PetSceneTest, TheRoomIsBuiltAtAWholeScaleAndOnlyAgainForANewSize)
{
    struct Case
    {
        QSize size;
        int pixel;  // 0: no room
    };
    // The height gives one step for each 58: 116 is 2, 174 is 3, 232 is 4, and 57 still gets 1.
    // The width limits it too: 300 high allows 5 at 900 wide but only 4 at 700. At 20 wide there
    // is no room at all, at 21 there is.
    for (const Case &c : {Case{{20, 200}, 0}, Case{{21, 21}, 1}, Case{{400, 57}, 1}, Case{{400, 116}, 2},
                          Case{{400, 174}, 3}, Case{{400, 232}, 4}, Case{{700, 300}, 4}, Case{{900, 300}, 5}}) {
        // Inside a window, so the size is the scene's alone.
        QWidget window;
        // Declared after the window so that it is destroyed first and takes itself out of the
        // window's children; otherwise the window would delete it as well.
        auto view = scene();
        view->setParent(&window);
        view->setGeometry(QRect(QPoint(0, 0), c.size));
        showAt(window, QSize(1000, 400));
        EXPECT_EQ(view->room().has_value(), c.pixel > 0) << c.size.width() << "x" << c.size.height();
        if (c.pixel > 0) {
            EXPECT_EQ(view->pixel(), c.pixel) << c.size.width() << "x" << c.size.height();
        }
    }
    auto view = scene();
    showAt(*view, QSize(400, 116));
    // 400 x 116 at a scale of 2 is a room of 200 x 58.
    EXPECT_EQ(view->room()->width, 200);
    EXPECT_EQ(view->room()->height, 58);
    // The product is 2.45, handed to the builder as a whole number.
    EXPECT_EQ(lastCorner, 2) << "14 / 2 x 0.35";
    const int before = view->builds();
    view->advance();
    view->resize(400, 116);
    EXPECT_EQ(view->builds(), before) << "same size, same light: no rebuild";
    // Two points more make the room 201 wide at the same scale, which is enough to need a new one.
    view->resize(402, 116);
    EXPECT_EQ(view->builds(), before + 1);
}

TEST_F(PetSceneTest, TheDaylightIsLookedAtOnceAMinuteAndANewOneRebuildsTheRoom)
{
    // The hour is given in local time, which the daylight goes by, and turned into UTC for the
    // clock.
    clock.set(QDateTime(QDate(2025, 3, 4), QTime(16, 30)).toUTC());
    // Each build adds its light here, so the length of the list is also the number of builds.
    std::vector<PetDaylight> lights;
    PetSceneView view(*home, 14, nullptr,
                      [&](int w, int h, int corner, PetDaylight light, PetTheme theme) {
                          lights.push_back(light);
                          return plainRoom(w, h, corner, light, theme);
                      },
                      &random);
    showAt(view, QSize(600, 174));
    ASSERT_EQ(lights, std::vector<PetDaylight>{PetDaylight::day});
    // Only the clock jumps; the light is looked at on a tick, so the room stays as it is for now.
    clock.advanceSeconds(3600); // 17:30, sunset
    for (int i = 1; i < 480; ++i)
        view.ticker().step();
    EXPECT_EQ(lights.size(), 1u) << "not looked at before the minute's tick";
    // The loop made 479 steps and this is the 480th: 60 s at 8 frames per second.
    view.ticker().step();
    EXPECT_EQ(lights, (std::vector<PetDaylight>{PetDaylight::day, PetDaylight::sunset}));
    for (int i = 0; i < 480; ++i)
        view.ticker().step();
    EXPECT_EQ(lights.size(), 2u) << "the same light builds nothing";
}

// Follows one cat through the ways a scene can stop: hidden, minimized and destroyed. Each must
// stop the ticker or leave the pet's place with the home.
TEST_F(PetSceneTest, TheTimerRunsOnlyOnScreenAndStoppingLeavesThePlaces)
{
    auto view = scene();
    EXPECT_FALSE(view->ticker().isTicking());
    showAt(*view, QSize(600, 174));
    ASSERT_TRUE(view->room());
    EXPECT_TRUE(view->ticker().isTicking());
    EXPECT_EQ(view->ticker().framesPerSecond(), 8);
    ASSERT_EQ(view->animals().size(), 1u) << "a cat by default";
    // Back within 40 s (never away): idle at the saved 42 %.
    const PetSceneView::Animal &cat = view->animals().front();
    EXPECT_EQ(cat.state.action.kind, PetAction::Kind::idle);
    // The room is 200 wide here, so the span is 10 to 190 and the cat stands at 10 + 0.42 x 180 =
    // 85.6.
    EXPECT_DOUBLE_EQ(cat.state.x, 10 + 0.42 * (view->room()->walk.hi - 10));

    // Sent walking 30 % along the span, then hidden half-way: the cat is left where it is.
    const double lo = 10, hi = view->room()->walk.hi;
    // This is 10 + 0.3 x 180 = 64, to the left of where the cat stands, so the loop below waits
    // for its x to fall.
    const double spot = lo + 0.3 * (hi - lo);
    for (int i = 0; i < 400 && view->animals().front().state.x > spot; ++i) {
        const PetSceneView::Animal &a = view->animals().front();
        // A click is sent only while the cat is not walking, so a walk under way is not started
        // over. The limit of 400 steps ends the loop even if the cat never arrives.
        if (a.state.action.kind != PetAction::Kind::walk) {
            QTest::mouseClick(view.get(), Qt::LeftButton, {},
                              QPoint(int(spot * view->pixel()), view->height() - 5 * view->pixel()));
        }
        view->ticker().step();
    }
    // Copied before hiding, to compare with what is saved and with what comes back.
    const PetState walked = view->animals().front().state;
    view->hide();
    EXPECT_FALSE(view->ticker().isTicking()) << "hidden: no timer";
    const qint64 ticks = view->tick();
    ASSERT_TRUE(home->leftAt);
    EXPECT_EQ(*home->leftAt, clock.now());
    // The place is kept as a share of the span, not as a column: x = 64 is saved as 0.3, which
    // also fits a room of another width.
    EXPECT_NEAR(home->left.at(PetKind::cat).place, (walked.x - lo) / (hi - lo), 1e-9);

    // Shown again 10 s later: idle at the same spot.
    clock.advanceSeconds(10);
    view->show();
    settle();
    EXPECT_TRUE(view->ticker().isTicking());
    // The tick count goes on from where it was instead of starting again.
    EXPECT_EQ(view->tick(), ticks);
    EXPECT_NEAR(view->animals().front().state.x, walked.x, 1e-9);
    EXPECT_EQ(view->animals().front().state.action.kind, PetAction::Kind::idle);

    // The window minimized: the timer stops and the places are left once; back, the pets resume
    // where they were in memory, not placed anew.
    home->leftAt.reset();
    // The window state is changed without hiding the widget, so the scene has to react to the
    // window as well as to its own show and hide.
    view->windowHandle()->setVisibility(QWindow::Minimized);
    settle();
    EXPECT_FALSE(view->ticker().isTicking());
    ASSERT_TRUE(home->leftAt);
    const QDateTime savedAt = *home->leftAt;
    const PetState before = view->animals().front().state;
    // Two minutes is longer than the 40 s within which pets count as never away, so placing them
    // anew would show in the action or its end.
    clock.advanceSeconds(120);
    view->windowHandle()->setVisibility(QWindow::Windowed);
    settle();
    EXPECT_TRUE(view->ticker().isTicking());
    // Coming back writes nothing; the places were saved once, on the way out.
    EXPECT_EQ(*home->leftAt, savedAt);
    EXPECT_EQ(view->animals().front().state.action, before.action) << "not placed again after 2 minutes";
    EXPECT_EQ(view->animals().front().state.until, before.until);

    // Gone for good: the places are left too.
    home->leftAt.reset();
    view.reset();
    EXPECT_TRUE(home->leftAt);
}

// A click on a pet pets it, a click low enough in the room sends one there, and the purr belongs
// to the cat alone.
TEST_F(PetSceneTest, ClicksPetTheCatAndSendThePets)
{
    home->setAnimals({PetKind::cat, PetKind::dog});
    auto view = scene();
    showAt(*view, QSize(600, 174));
    ASSERT_EQ(view->animals().size(), 2u);
    const auto pointAt = [&](double x, double above) { return at(*view, x, above); };
    // A click 20 rows above the floor away from the chair does nothing; at 13 it sends a pet.
    const double catX = view->animals()[0].state.x;
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, pointAt(160, 20));
    EXPECT_NE(view->animals()[0].state.action.kind, PetAction::Kind::walk);
    EXPECT_NE(view->animals()[1].state.action.kind, PetAction::Kind::walk);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, pointAt(160, 13));
    // Which of the two goes is the scene's choice, so either will do.
    const bool someoneWalks = view->animals()[0].state.action.kind == PetAction::Kind::walk
        || view->animals()[1].state.action.kind == PetAction::Kind::walk;
    EXPECT_TRUE(someoneWalks);

    // Clicking the cat purrs and makes it happy; the scene draws it at once.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, pointAt(catX, 5));
    // The test has stepped no frame since it read catX, so the cat is still there even if it was
    // the one sent.
    EXPECT_EQ(sound.plays, 1);
    EXPECT_EQ(view->animals()[0].state.action.kind, PetAction::Kind::happy);
    // 26 ticks are 3.25 s at 8 frames per second.
    EXPECT_EQ(view->animals()[0].state.until, view->tick() + 26);
    // The key names the picture last drawn. Its third part alternates with each tick and its
    // fourth is 1 for two ticks in every 37; at tick 0 it ends in .0.1. It can match only if the
    // click itself redrew the cat.
    EXPECT_EQ(view->animals()[0].shown, QStringLiteral("4.-1.%1.%2").arg(view->tick() % 2).arg(view->tick() % 37 < 2));
    // A second click while it purrs does not play it twice.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, pointAt(catX, 5));
    EXPECT_EQ(sound.plays, 1);

    // Sounds off: clicks stay silent.
    sound.playing = false;
    // The earlier purr was marked as over first, so the silence now comes from the setting and not
    // from the guard against playing twice.
    home->setSound(false);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, pointAt(catX, 5));
    EXPECT_EQ(sound.plays, 1);

    // Taking the cat away while it purrs stops the purr; taking the dog does not touch it.
    home->setSound(true);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, pointAt(catX, 5));
    ASSERT_TRUE(sound.playing);
    // The dog leaves first, while the cat still purrs, to show that only the cat's leaving stops
    // the sound.
    home->toggle(PetKind::dog);
    EXPECT_TRUE(sound.playing);
    home->toggle(PetKind::cat);
    EXPECT_FALSE(sound.playing);
    EXPECT_TRUE(view->animals().empty());
}

TEST_F(PetSceneTest, ASleepingCatKeepsSleepingAndHeartsFloatHalfASecondApart)
{
    // Set before the scene is made, so that the pet is already asleep when it is first placed.
    setLaunchArguments({QStringLiteral("-NotchPetPose"), QStringLiteral("sleep")});
    auto view = scene();
    showAt(*view, QSize(600, 174));
    const PetSceneView::Animal &cat = view->animals().front();
    EXPECT_EQ(cat.state.action.kind, PetAction::Kind::sleep);
    EXPECT_DOUBLE_EQ(cat.state.x, 30) << "in its bed";
    EXPECT_DOUBLE_EQ(cat.state.lift, 5);
    // The bed lifts the cat by 5 rows, and 4 more reach into its body: x = 90 and y = 156 - 27 =
    // 129 in the view.
    const QPoint onCat = at(*view, 30, 5 + 4);
    ASSERT_TRUE(view->petAt(onCat)) << "the cat is under the point";
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, onCat);
    EXPECT_EQ(sound.plays, 1);
    // Unlike an awake cat, which turns happy, a sleeping one purrs and sends hearts without
    // waking.
    EXPECT_EQ(view->animals().front().state.action.kind, PetAction::Kind::sleep);
    EXPECT_EQ(view->floating(), 1) << "one heart at once";
    // The hearts follow the clock and not the ticks; one millisecond short of the half second
    // there must be no second heart.
    clock.advance(499);
    EXPECT_EQ(view->floating(), 1);
    clock.advance(1);
    EXPECT_EQ(view->floating(), 2);
    clock.advance(500);
    EXPECT_EQ(view->floating(), 3);
    // The pose holds for good.
    for (int i = 0; i < 2000; ++i)
        view->ticker().step();
    // 2000 steps are 250 s of scene time.
    EXPECT_EQ(view->animals().front().state.action.kind, PetAction::Kind::sleep);

    // A heart due after the scene has gone is dropped.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, onCat);
    // The click has left two hearts due, at 500 and 1000 ms. The clock then runs past both, and
    // neither may reach the view that is gone.
    view.reset();
    clock.advance(1000);
}

TEST_F(PetSceneTest, ThePointerTurnsToAHandOverAPetOnce)
{
    auto view = scene();
    showAt(*view, QSize(600, 174));
    const QPoint onCat = at(*view, view->animals().front().state.x, 5);
    ASSERT_TRUE(view->petAt(onCat));
    EXPECT_FALSE(view->petAt(QPoint(2, 2)));
    QTest::mouseMove(view.get(), onCat);
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    // The bottom left corner is far from the cat, which stands near column 85.
    QTest::mouseMove(view.get(), QPoint(2, view->height() - 2));
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

// Each click is followed from the chip's look to the settings file and on to the scene.
TEST_F(PetSceneTest, ThePageChipsFollowAndWriteTheSettings)
{
    // Only the dog is in at first, so the chips show both the on and the off state. Their tips say
    // what a click will do.
    home->setAnimals({PetKind::dog});
    PetView page(*home, false);
    showAt(page, QSize(600, 200));
    PetChip *cat = page.petChip(PetKind::cat);
    PetChip *dog = page.petChip(PetKind::dog);
    ASSERT_TRUE(page.pinChip() && page.soundChip());
    EXPECT_FALSE(cat->isOn());
    EXPECT_EQ(cat->toolTip(), "Bring the cat in");
    EXPECT_TRUE(dog->isOn());
    EXPECT_EQ(dog->toolTip(), "Send the dog away");
    EXPECT_EQ(page.soundChip()->symbol(), "speaker.wave.2.fill");
    EXPECT_EQ(page.soundChip()->toolTip(), "Purring: on");
    // The sound chip tells its state by symbol and tip alone; its circle does not change.
    EXPECT_FALSE(page.soundChip()->isOn()) << "always the off style";
    EXPECT_EQ(page.pinChip()->symbol(), "pin");
    EXPECT_EQ(page.pinChip()->toolTip(), "Keep on the closed notch");

    // A column at the trailing edge, 10 in, centred top to bottom, 6 apart.
    EXPECT_EQ(cat->geometry(), QRect(600 - 10 - 26, (200 - (4 * 26 + 3 * 6)) / 2, 26, 26));
    // The four chips and three gaps take 122 of 200, so the cat's chip starts at 39.
    // QRect::bottom() is the last row inside, 64, hence the 1 before the gap, and the dog's chip
    // starts at 71.
    EXPECT_EQ(dog->geometry().top(), cat->geometry().bottom() + 1 + 6);

    QTest::mouseClick(cat, Qt::LeftButton);
    EXPECT_TRUE(cat->isOn());
    EXPECT_EQ(cat->toolTip(), "Send the cat away");
    // The cat is listed first although the dog was there before it.
    EXPECT_EQ(reread()->stringList("petAnimals"), (QStringList{"cat", "dog"}));
    EXPECT_EQ(page.scene()->animals().size(), 2u);

    QTest::mouseClick(page.pinChip(), Qt::LeftButton);
    EXPECT_TRUE(page.pinChip()->isOn());
    EXPECT_EQ(page.pinChip()->symbol(), "pin.fill");
    EXPECT_EQ(page.pinChip()->toolTip(), "Stays on the closed notch");
    EXPECT_EQ(reread()->optionalBoolean("petInNotch"), true);

    // Sounds off while the cat purrs stops the purr.
    home->playSound();
    // The purr is started through the home, with no click in the scene, so the chip has to stop a
    // sound it did not start.
    ASSERT_TRUE(sound.playing);
    QTest::mouseClick(page.soundChip(), Qt::LeftButton);
    EXPECT_FALSE(sound.playing);
    EXPECT_EQ(page.soundChip()->symbol(), "speaker.slash.fill");
    EXPECT_EQ(page.soundChip()->toolTip(), "Purring: off");
    EXPECT_FALSE(page.soundChip()->isOn());
    // The value is stored as an explicit false, which an optional tells apart from a setting never
    // written.
    EXPECT_EQ(reread()->optionalBoolean("petSound"), false);

    // Both pets away: the empty room.
    QTest::mouseClick(cat, Qt::LeftButton);
    QTest::mouseClick(dog, Qt::LeftButton);
    EXPECT_EQ(reread()->stringList("petAnimals"), QStringList{});
    EXPECT_TRUE(page.scene()->animals().empty());
}

TEST_F(PetSceneTest, TheCompactFormHasOnlyThePetChipsAndHoverDarkensAnOffChip)
{
    home->setAnimals({PetKind::cat});
    PetView card(*home, true);
    showAt(card, QSize(300, 120));
    EXPECT_FALSE(card.pinChip());
    EXPECT_FALSE(card.soundChip());
    PetChip *cat = card.petChip(PetKind::cat);
    PetChip *dog = card.petChip(PetKind::dog);
    // A row at the top trailing corner, 8 in, 4 apart, 22 each.
    EXPECT_EQ(dog->geometry(), QRect(300 - 8 - 22, 8, 22, 22));
    // The dog's chip is at the edge, x = 270, and the cat's is to its left at 270 - 4 - 22 = 244.
    EXPECT_EQ(cat->geometry(), QRect(300 - 8 - 22 - 4 - 22, 8, 22, 22));

    EXPECT_EQ(dog->circleColor(), QColor::fromRgbF(0, 0, 0, 0.4f));
    // Enter and leave events are made by hand, so the result does not depend on where the real
    // pointer is. sendEvent() returns only after the chip has handled them.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(dog, &enter);
    EXPECT_EQ(dog->circleColor(), QColor::fromRgbF(0, 0, 0, 0.55f));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(dog, &leave);
    EXPECT_EQ(dog->circleColor(), QColor::fromRgbF(0, 0, 0, 0.4f));
    const QColor on = cat->circleColor();
    QApplication::sendEvent(cat, &enter);
    EXPECT_EQ(cat->circleColor(), on) << "an on chip stays white";
    EXPECT_EQ(cat->symbolColor(), QColor(Qt::black));
}

// Runs for the page and for the card, as their chips differ in size.
TEST_F(PetSceneTest, TheCatAndTheDogChipsEachShowTheirOwnAnimal)
{
    home->setAnimals({PetKind::cat, PetKind::dog});
    for (bool compact : {false, true}) {
        PetView view(*home, compact);
        showAt(view, compact ? QSize(300, 120) : QSize(600, 200));
        PetChip *cat = view.petChip(PetKind::cat);
        PetChip *dog = view.petChip(PetKind::dog);
        // Both must be on, or the pictures could differ by the circle's colour alone.
        ASSERT_TRUE(cat->isOn() && dog->isOn());
        EXPECT_EQ(cat->animal(), PetKind::cat);
        EXPECT_EQ(dog->animal(), PetKind::dog);
        const QImage catImage = cat->grab().toImage();
        const QImage dogImage = dog->grab().toImage();
        EXPECT_NE(catImage, dogImage) << "the same picture on both chips" << (compact ? " (compact)" : "");
        // The animal is drawn in the symbol's colour: black on the white circle of an on chip.
        int dark = 0;
        // Counts pixels that are both dark and nearly opaque. The alpha test matters because a
        // fully transparent pixel also reads as black and would count outside the circle.
        for (int y = 0; y < catImage.height(); ++y)
            for (int x = 0; x < catImage.width(); ++x)
                dark += qGray(catImage.pixel(x, y)) < 60 && qAlpha(catImage.pixel(x, y)) > 200;
        EXPECT_GT(dark, 6) << (compact ? "compact" : "page");
    }
}

} // namespace
