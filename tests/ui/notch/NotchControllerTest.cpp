/*
 * Drives a NotchController against a real AppModel, a recording fake window and a clock that moves
 * only when a test advances it. A test makes the model first, then the controller, which places
 * the window and hooks itself into the model. From then on pointer moves, clicks, keys and drags
 * are fed in by direct calls, and the results are read from the model's interface state and from
 * what the window recorded. The last suite starts the controller with launch switches, which take
 * effect while it is being built.
 */
#include "NotchTestSupport.h"

#include "notch/NotchController.h"
#include "platform/Defaults.h"
#include "store/TodoStore.h"
#include "store/WorkspaceData.h"
#include "tools/media/NowPlaying.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The window the controller drives, recording what it was told.
class FakeNotchWindow final : public NotchWindow
{
public:
    // Every frame is kept, so a test can check the latest one and also that no further one was
    // set.
    void setPanelFrame(const QRectF &f) override { frames.append(f); }
    void setTakesPointer(bool takes) override { takesPointer = takes; }
    void setHoverArea(const std::optional<QRectF> &area) override { hoverArea = area; }
    bool isKey() const override { return key; }
    void giveUpKey() override
    {
        // Dropping the key state here lets isKey() answer as a real window would, while the
        // counter shows how often the controller asked.
        key = false;
        ++keyGivenUp;
    }
    void makeKey() override { key = true; }
    QPointF pointer() const override { return at; }

    QList<QRectF> frames;
    // Starts as true, so a later false proves that the controller set it.
    bool takesPointer = true;
    std::optional<QRectF> hoverArea;
    bool key = false;
    int keyGivenUp = 0;
    QPointF at{720, 700};
};

// Points on a screen 1440 wide, whose middle is x = 720. The first lies in the closed hover area,
// the second only in the open panel (346 to 1094, down to 260), the third below both.
const QPointF kOnNotch(720, 10);
const QPointF kInPanel(720, 150);
const QPointF kAway(720, 700);

class NotchControllerTest : public NotchTest
{
protected:
    void TearDown() override
    {
        // The controller refers to the model and clears its callbacks there when it goes, so it
        // has to go before the base class takes its things down.
        controller.reset();
        NotchTest::TearDown();
    }

    NotchController &makeController()
    {
        // Needs makeModel() to have run. The new controller is built before the assignment
        // destroys the old one, whose end clears the model's callbacks; a test that wants a second
        // controller therefore resets the first beforehand.
        controller = std::make_unique<NotchController>(*model, window, services());
        return *controller;
    }

    // The pointer goes to `p`: reported by the hover window while closed, by the desktop's
    // movements while open.
    void pointTo(const QPointF &p)
    {
        // Set before the report, so that a controller asking the window for the pointer finds the
        // same place it is being told.
        window.at = p;
        controller->pointerMoved(p);
    }

    FakeNotchWindow window;
    std::unique_ptr<NotchController> controller;
};

// The whole round of an ordinary visit: closed, opened by resting, visited, left, closed, with the
// window's state checked at each end.
TEST_F(NotchControllerTest, RestingOnTheNotchOpensItAndLeavingClosesAndSavesEverything)
{
    AppModel &m = makeModel();
    NotchController &c = makeController();
    // The panel is centred at the top: (1440 − 748) / 2 = 346.
    ASSERT_EQ(window.frames.last(), QRectF(346, 0, 748, 260));
    EXPECT_FALSE(window.takesPointer) << "closed, every click passes through";
    EXPECT_EQ(window.hoverArea, m.closedNotch().closedHoverRect());
    // The hover area reaches 42 + 6 to either side of the middle, hence 96 wide from x = 672. It
    // starts at −1, so the screen's topmost row lies well inside it.
    EXPECT_EQ(*window.hoverArea, QRectF(720 - 42 - 6, -1, 96, 34));

    pointTo(kOnNotch);
    clock.advance(HoverTracker::openDelayMs);
    ASSERT_TRUE(m.interfaceState().isExpanded());
    EXPECT_TRUE(window.takesPointer);
    EXPECT_FALSE(window.hoverArea.has_value()) << "the open panel listens for itself";

    m.currentSpace()->todos().setDraft(QStringLiteral("Call the bank"));
    pointTo(kInPanel);
    clock.advance(500);
    pointTo(kAway);
    // One millisecond short of the delay the notch must still be open; the next one closes it.
    clock.advance(HoverTracker::closeDelayMs - 1);
    EXPECT_TRUE(m.interfaceState().isExpanded());
    clock.advance(1);
    ASSERT_FALSE(m.interfaceState().isExpanded());
    EXPECT_FALSE(window.takesPointer);
    EXPECT_EQ(window.hoverArea, m.closedNotch().closedHoverRect());
    // Closing committed the draft and wrote it at once, without waiting for the debounce.
    EXPECT_TRUE(readFile("Workspaces/" + m.workspace().id + "/todos.json").contains("Call the bank"));
    EXPECT_EQ(clock.pendingCount(), 0) << "closed and idle, nothing is scheduled";
    (void)c;
}

// The model can open, close and place the notch only while a controller lives: building one fills
// the three callbacks, destroying it empties them.
TEST_F(NotchControllerTest, TheModelsCallbacksOpenCloseAndGoWithTheController)
{
    AppModel &m = makeModel();
    makeController();
    ASSERT_TRUE(m.openNotch && m.closeNotch && m.placeNotch);
    m.openNotch();
    EXPECT_TRUE(m.interfaceState().isExpanded());
    // Opened through the callback it is an ordinary open notch, one that does not wait for a visit
    // before it may close.
    EXPECT_FALSE(controller->tracker().heldUntilVisit());
    m.closeNotch();
    EXPECT_FALSE(m.interfaceState().isExpanded());
    controller.reset();
    EXPECT_FALSE(m.openNotch || m.closeNotch || m.placeNotch);
}

// The second argument of expand() is the hold: with true, a pointer that was never in the panel
// does not close it. A visit or a press outside ends the hold.
TEST_F(NotchControllerTest, ANotchShownFromElsewhereHoldsUntilVisitedOrClickedOutside)
{
    AppModel &m = makeModel();
    NotchController &c = makeController();
    // Set without reporting a movement, so the notch opens with the pointer already elsewhere.
    window.at = kAway;
    c.expand(NotchTab::tray, true);
    EXPECT_EQ(m.interfaceState().tab(), NotchTab(NotchTab::tray));
    pointTo(QPointF(100, 600));
    clock.advance(3000);
    EXPECT_TRUE(m.interfaceState().isExpanded());

    // x = 100 is left of the panel, which starts at 346. The press closes at once, with no delay
    // to wait out.
    c.leftButtonPressed(QPointF(100, 600));
    EXPECT_FALSE(m.interfaceState().isExpanded());

    // Visited once, it closes like any other.
    c.expand(std::nullopt, true);
    EXPECT_EQ(m.interfaceState().tab(), NotchTab(NotchTab::tray)) << "no tab asked for: the tab stays";
    pointTo(kInPanel);
    pointTo(kAway);
    clock.advance(HoverTracker::closeDelayMs);
    EXPECT_FALSE(m.interfaceState().isExpanded());
}

// Opened on no tab while a player plays, the notch shows the media tab; paused, with the media
// feature off, or at a system island, the tab stays. The track comes from a stand-in helper.
TEST_F(NotchControllerTest, OpeningWhileMusicPlaysShowsTheMediaTab)
{
    struct Case
    {
        const char *what;
        bool playing;
        bool mediaOn;
        bool systemIsland;
        bool showsMedia;
    };
    const Case cases[] = {
        {"playing", true, true, false, true},
        {"paused", false, true, false, false},
        {"media off", true, false, false, false},
        {"system island", true, true, true, false},
    };
    // The helper's path and the two environment variables below are set before the model that will
    // start the helper is made.
    mediaHelper = fixturesDir() + QStringLiteral("/media/fake-media-helper");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString stream = homeDir() + QStringLiteral("/stream.jsonl");
        QFile file(stream);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One JSON object on one line. The raw text stops after "playing":, then true or false and
        // the two closing braces are added, as in "playing":true}}.
        file.write(R"({"payload":{"bundleIdentifier":"spotify.desktop","title":"Lanterns on the Water","playing":)"
                   + QByteArray(c.playing ? "true" : "false") + "}}\n");
        // Closed before the helper starts, so the line is on disk when it reads the file.
        file.close();
        qputenv("FAKE_MEDIA_LOG", (homeDir() + QStringLiteral("/helper.log")).toLocal8Bit());
        qputenv("FAKE_MEDIA_STREAM", stream.toLocal8Bit());
        // The old controller goes before the next model is made, since it still refers to the one
        // before.
        controller.reset();
        AppModel &m = makeModel(c.mediaOn ? allFeaturesBut() : allFeaturesBut({Feature::media}));
        if (c.systemIsland) {
            // The geometry is changed in a copy and set back whole.
            NotchGeometry g = m.geometry();
            g.systemIsland = true;
            m.setGeometry(g);
        }
        m.nowPlaying().setIsAlwaysOn(true);
        // Waits in real time, as the helper does not follow the test's clock. A track is required
        // in every case, "media off" too, so a tab that stays put is not merely the lack of a
        // track.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m.nowPlaying().track().has_value(); }, 10000));
        // A known tab to start from, set before opening, so a switch to media can only come from
        // expand().
        m.interfaceState().setTab(NotchTab::home);
        makeController();

        controller->expand(std::nullopt, false);
        EXPECT_EQ(m.interfaceState().tab(), c.showsMedia ? NotchTab(NotchTab::media) : NotchTab(NotchTab::home));
        // A tab asked for wins over the music.
        controller->collapse();
        controller->expand(NotchTab::home, false);
        EXPECT_EQ(m.interfaceState().tab(), NotchTab(NotchTab::home));
        controller->collapse();
        // Ends this case's helper before the next round rewrites the stream file.
        m.nowPlaying().terminateHelper();
    }
    // The environment belongs to the whole process, so later tests would see these values too.
    qunsetenv("FAKE_MEDIA_LOG");
    qunsetenv("FAKE_MEDIA_STREAM");
}

// The result of escapePressed() says whether the key was used up: true keeps it from going
// further, false passes it on. That is separate from whether the notch closed.
TEST_F(NotchControllerTest, EscapeClosesTheOpenNotchUnlessItIsHeld)
{
    AppModel &m = makeModel();
    NotchController &c = makeController();
    EXPECT_FALSE(c.escapePressed()) << "closed: the key goes on";
    c.expand(std::nullopt, false);
    EXPECT_TRUE(c.escapePressed());
    EXPECT_FALSE(m.interfaceState().isExpanded());

    // Setting up: the key is swallowed and the notch stays.
    m.interfaceState().setIsSettingUp(true);
    c.expand(std::nullopt, false);
    EXPECT_TRUE(c.isHeld());
    EXPECT_TRUE(c.escapePressed());
    EXPECT_TRUE(m.interfaceState().isExpanded());
    m.interfaceState().setIsSettingUp(false);

    // A chat managing its team keeps the key for itself.
    managingTeam = true;
    // The reverse of setting up: there the key was swallowed, here it is passed on, and in both
    // the notch stays open.
    EXPECT_FALSE(c.escapePressed());
    EXPECT_TRUE(m.interfaceState().isExpanded());
    // collapse() itself respects the hold, so a direct call closes no more than the pointer does.
    c.collapse();
    EXPECT_TRUE(m.interfaceState().isExpanded()) << "held while the team is managed";
    managingTeam = false;
    c.collapse();
    EXPECT_FALSE(m.interfaceState().isExpanded());
}

TEST_F(NotchControllerTest, ClosingGivesUpTheKeyboardButNotDuringTheTraysOwnDrag)
{
    AppModel &m = makeModel();
    NotchController &c = makeController();
    c.expand(std::nullopt, false);
    window.key = true;
    // A drop highlight left over from a drag must not survive the closing, or it would still be
    // there at the next opening.
    m.interfaceState().setIsDropTargeted(true);
    c.collapse();
    EXPECT_EQ(window.keyGivenUp, 1);
    EXPECT_FALSE(m.interfaceState().isDropTargeted());

    c.expand(std::nullopt, false);
    window.key = true;
    trayDragging = true;
    c.collapse();
    // Still 1 from the first closing: the notch closes during the drag, but the window keeps the
    // keyboard.
    EXPECT_EQ(window.keyGivenUp, 1);
    EXPECT_FALSE(m.interfaceState().isExpanded());
}

// Each refusing case breaks just one condition of the case that opens, so each condition is shown
// to count by itself.
TEST_F(NotchControllerTest, AFileDraggedOntoTheClosedNotchOpensTheTray)
{
    struct Case
    {
        const char *name;
        bool trayOn;
        bool paused;
        bool ownDrag;
        bool opens;
    };
    const Case cases[] = {
        {"another app's file", true, false, false, true},
        {"tray feature off", false, false, false, false},
        {"paused over a full-screen app", true, true, false, false},
        {"the tray's own item", true, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller.reset();
        AppModel &m = makeModel(c.trayOn ? allFeaturesBut() : allFeaturesBut({Feature::tray}));
        m.interfaceState().setTab(NotchTab::home);
        // Both flags belong to the fixture and outlast a round, so every case sets them anew.
        paused = c.paused;
        trayDragging = c.ownDrag;
        // Opens within the call: unlike hovering, a drag waits for no delay.
        makeController().dragEntered();
        EXPECT_EQ(m.interfaceState().isExpanded(), c.opens);
        if (c.opens) {
            EXPECT_EQ(m.interfaceState().tab(), NotchTab(NotchTab::tray));
        }
    }
}

// The pointer rests on the same point that opens the notch in the first test; only the pause
// differs.
TEST_F(NotchControllerTest, HoverOpeningPausesOverAFullScreenApp)
{
    AppModel &m = makeModel();
    makeController();
    paused = true;
    pointTo(kOnNotch);
    clock.advance(1000);
    EXPECT_FALSE(m.interfaceState().isExpanded());
}

// The order matters: the notch has to be closed by the time listeners hear of the new geometry, or
// they would lay out an open panel for the other edge.
TEST_F(NotchControllerTest, MovingToTheRightEdgeWhileOpenClosesFirst)
{
    AppModel &m = makeModel();
    NotchController &c = makeController();
    c.expand(std::nullopt, false);
    // −1 stands for "no signal yet", so the 0 expected below proves both that the signal came and
    // that the notch was closed by then.
    int openWhenMoved = -1;
    QObject::connect(&m, &AppModel::geometryChanged, [&] { openWhenMoved = m.interfaceState().isExpanded(); });
    m.look().setPlacement(NotchPlacement::right);
    EXPECT_EQ(openWhenMoved, 0);
    ASSERT_EQ(m.geometry().edge, PanelEdge::right);
    // 772 × 440 against the right edge, centred in the visible frame (0 to 860).
    EXPECT_EQ(window.frames.last(), QRectF(1440 - 772, 210, 772, 440));
    EXPECT_EQ(window.hoverArea, m.closedNotch().closedHoverRect());

    // Placing the same geometry again changes nothing.
    const qsizetype framesBefore = window.frames.size();
    QSignalSpy moved(&m, &AppModel::geometryChanged);
    // place() compares with the current geometry first: an equal one sends no signal and leaves
    // the window alone.
    c.place(m.geometry());
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(window.frames.size(), framesBefore);

    // The edge does not change between two top-centre placements: the notch stays open.
    m.look().setPlacement(NotchPlacement::automatic);
    // Opened only after the move back to the top, since that change of edge would have closed it.
    c.expand(std::nullopt, false);
    m.look().setPlacement(NotchPlacement::island);
    EXPECT_TRUE(m.interfaceState().isExpanded());
}

TEST_F(NotchControllerTest, AClickOnAnotherScreenMovesTheClosedNotchThere)
{
    // The second screen covers x from 1440 to 3360, so (2000, 500) lies on it and (100, 100) on
    // the first.
    screens.screens.append(screen(QStringLiteral("DP-2"), QRectF(1440, 0, 1920, 1080), 9));
    AppModel &m = makeModel();
    NotchController &c = makeController();
    ASSERT_EQ(m.geometry().displayID, 7u);

    c.expand(std::nullopt, false);
    c.leftButtonPressed(QPointF(2000, 500));
    EXPECT_EQ(m.geometry().displayID, 7u) << "open, nothing moves";
    c.collapse();

    c.leftButtonPressed(QPointF(2000, 500));
    EXPECT_EQ(m.geometry().displayID, 9u);
    // Centred on the second screen: its middle is 1440 + 960 = 2400, less half of 748 gives 2026.
    EXPECT_EQ(window.frames.last(), QRectF(1440 + 960 - 374, 0, 748, 260));
    c.leftButtonPressed(QPointF(100, 100));
    EXPECT_EQ(m.geometry().displayID, 7u);

    // When the screens change, the notch stays on its screen while it is there, and goes back
    // to the first choice once it is gone.
    c.leftButtonPressed(QPointF(2000, 500));
    c.screensChanged();
    EXPECT_EQ(m.geometry().displayID, 9u);
    // Display 9 is gone, so a controller that kept its choice would place the notch on a screen
    // that no longer exists.
    screens.screens.removeLast();
    c.screensChanged();
    EXPECT_EQ(m.geometry().displayID, 7u);

    // With one screen a click never moves anything.
    c.leftButtonPressed(QPointF(2000, 500));
    EXPECT_EQ(m.geometry().displayID, 7u);
}

// Growing is immediate so that messages have room; shrinking waits on a timer that new messages
// call off. The controller learns of a change through trackContentHeight(), so each flip of the
// flag is followed by that call.
TEST_F(NotchControllerTest, ThePanelGrowsAtOnceForAChatAndShrinksOnlyLater)
{
    AppModel &m = makeModel();
    NotchController &c = makeController();
    chatMessages = true;
    c.trackContentHeight();
    EXPECT_EQ(m.interfaceState().windowExtra(), NotchController::chatExtra);
    // The extra goes to the height alone: 260 + 120 = 380, with the same left edge and width.
    EXPECT_EQ(window.frames.last(), QRectF(346, 0, 748, 380));

    chatMessages = false;
    c.trackContentHeight();
    clock.advance(NotchController::shrinkDelayMs - 1);
    EXPECT_EQ(m.interfaceState().windowExtra(), 120);
    clock.advance(1);
    EXPECT_EQ(m.interfaceState().windowExtra(), 0);
    EXPECT_EQ(window.frames.last(), QRectF(346, 0, 748, 260));

    // Messages back before the shrink: the panel keeps its height.
    chatMessages = true;
    c.trackContentHeight();
    chatMessages = false;
    c.trackContentHeight();
    // Must stay below shrinkDelayMs, so that the shrink is still pending when the messages return.
    clock.advance(200);
    chatMessages = true;
    c.trackContentHeight();
    clock.advance(1000);
    EXPECT_EQ(m.interfaceState().windowExtra(), 120);
}

// Adds nothing to the fixture; it gives the launch switch tests a suite name of their own.
class NotchSwitchesTest : public NotchControllerTest
{
};

TEST_F(NotchSwitchesTest, ForcedOpenOnATabTheNotchNeverCloses)
{
    // Switches come as pairs of name and value and are set before the controller is built, which
    // acts on them at once.
    setLaunchArguments({"-NotchForceExpanded", "YES", "-NotchTab", "reminders", "-NotchKeyWindow", "YES",
                        "-NotchMirrorStarts", "YES"});
    AppModel &m = makeModel();
    NotchController &c = makeController();
    ASSERT_TRUE(m.interfaceState().isExpanded());
    EXPECT_EQ(m.interfaceState().tab(), NotchTab(NotchTab::reminders));
    EXPECT_EQ(m.interfaceState().pickedTab(), NotchTab(NotchTab::reminders));
    EXPECT_TRUE(window.key);
    pointTo(kAway);
    clock.advance(5000);
    // Each usual way to close is tried in turn: leaving, Escape, the end of a menu, a direct
    // collapse(). Escape is still swallowed although nothing closes.
    EXPECT_TRUE(c.escapePressed());
    c.menuBegan();
    c.menuEnded();
    clock.advance(5000);
    c.collapse();
    EXPECT_TRUE(m.interfaceState().isExpanded());
}

TEST_F(NotchSwitchesTest, SwitchesCountOnlyAsLaunchArgumentsAndAnUnknownTabIsIgnored)
{
    // The same name and value as the switch, but put in the stored settings.
    Defaults::standard().setString("NotchForceExpanded", "YES");
    AppModel &m = makeModel();
    makeController();
    EXPECT_FALSE(m.interfaceState().isExpanded()) << "a settings file never forces the notch open";

    controller.reset();
    // Tab names are matched by exact case: "Reminders" is not "reminders". The bad name is dropped
    // by itself, and the forced opening still works.
    setLaunchArguments({"-NotchForceExpanded", "YES", "-NotchTab", "Reminders"});
    AppModel &again = makeModel();
    again.interfaceState().setTab(NotchTab::todos);
    makeController();
    EXPECT_TRUE(again.interfaceState().isExpanded());
    EXPECT_EQ(again.interfaceState().tab(), NotchTab(NotchTab::todos));
    // No tab counts as picked, unlike after a valid name.
    EXPECT_FALSE(again.interfaceState().pickedTab().has_value());
}

// For 2 rounds: open at 3000 ms, closed at 4000, open at 5000, closed at 6000, and the closing log
// line at 7000.
TEST_F(NotchSwitchesTest, TheCycleTestOpensAndClosesOnScheduleAndSaysWhenItIsDone)
{
    setLaunchArguments({"-NotchCycleTest", "2", "-NotchTab", "todos"});
    AppModel &m = makeModel();
    makeController();
    EXPECT_EQ(m.interfaceState().tab(), NotchTab(NotchTab::todos));
    QList<bool> states;
    // Records each change in order, so an extra or missing step shows in the list and not just in
    // the final state.
    QObject::connect(&m.interfaceState(), &InterfaceState::isExpandedChanged, [&] { states.append(m.interfaceState().isExpanded()); });
    clock.advance(2999);
    EXPECT_TRUE(states.isEmpty());
    clock.advance(1);
    EXPECT_EQ(states, QList<bool>({true}));
    clock.advance(1000);
    EXPECT_EQ(states, QList<bool>({true, false}));
    clock.advance(1000);
    clock.advance(1000);
    EXPECT_EQ(states, QList<bool>({true, false, true, false}));
    // The end is logged one step after the last closing, not together with it.
    EXPECT_FALSE(logLines.join('\n').contains("cycle test done"));
    clock.advance(1000);
    EXPECT_TRUE(logLines.join('\n').contains("cycle test done"));
    EXPECT_EQ(states.size(), 4);
}

} // namespace
