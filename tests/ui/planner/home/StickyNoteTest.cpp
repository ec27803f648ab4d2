/*
 * Floats the workspace's note in a window of its own and checks that window, its saved frame, the
 * floating flag and the note's text while it is toggled, dragged, docked and restored. A click on
 * the card's float button reaches the controller through the model's setNoteFloating callback, and
 * the controller updates the interface state and the settings. A relaunch is played by making a
 * new model and a new controller and calling restore(), with the settings carrying over what the
 * last run left.
 */
#include "ui/planner/home/NoteCard.h"
#include "ui/planner/home/StickyNote.h"
#include "planner/home/StickyNoteRules.h"
#include "platform/Defaults.h"
#include "store/WorkspaceData.h"

#include "AppModelFixture.h"
#include "HomeWidgetSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

namespace {

class StickyNoteTest : public AppModelTest
{
protected:
    void TearDown() override
    {
        // The controller refers to the model, so it goes first; events are then settled while the
        // model still exists, before the base teardown.
        controller.reset();
        settle();
        AppModelTest::TearDown();
    }

    StickyNoteController &makeController()
    {
        controller = std::make_unique<StickyNoteController>(*model);
        // Looks up the `controller` member when called, not when set, so it reaches whichever
        // controller is current. It must not be called between a reset and the next
        // makeController().
        model->setNoteFloating = [this](bool on) { controller->toggle(on); };
        return *controller;
    }

    // Names the file of the workspace that is current at the time of the call, relative to the
    // data folder.
    QString noteFile() { return "Workspaces/" + model->workspace().id + "/note.json"; }

    std::unique_ptr<StickyNoteController> controller;
};

TEST_F(StickyNoteTest, FloatingMakesAFramelessNoteAboveOtherWindows)
{
    makeModel();
    StickyNoteController &sticky = makeController();
    sticky.toggle(true);
    settle();
    QWidget *panel = sticky.panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    const Qt::WindowFlags flags = panel->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // Window types share bits, so the whole masked value is compared: testFlag(Qt::Tool) would
    // also accept Qt::SplashScreen, whose bits include those of Tool.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    // No frame has been saved yet, so the position comes from the rule for a first showing.
    EXPECT_EQ(panel->geometry(), stickyNoteFirstFrame(QGuiApplication::primaryScreen()->availableGeometry()));
    EXPECT_EQ(panel->minimumSize(), QSize(200, 120));
    EXPECT_TRUE(model->interfaceState().noteFloating());
    EXPECT_TRUE(Defaults::suite().boolean("noteFloating"));
    EXPECT_EQ(child<QLabel>(panel, "stickyTitle")->text(), "Quick Note");
    EXPECT_EQ(child(panel, "stickyDock")->toolTip(), "Back to the notch");

    // Floating again brings the same window forward.
    sticky.toggle(true);
    // The same pointer means that no second window was made.
    EXPECT_EQ(sticky.panel(), panel);
}

TEST_F(StickyNoteTest, TypingInTheNoteEditsTheWorkspaceNoteAndDockingSavesIt)
{
    makeModel();
    StickyNoteController &sticky = makeController();
    NoteCard card(*model);
    showAt(card, {260, 200});
    // Goes the whole way from the card's button through the model's callback to the controller,
    // instead of calling toggle() directly.
    QTest::mouseClick(child(&card, "noteFloat"), Qt::LeftButton);
    settle();
    ASSERT_TRUE(sticky.panel());

    auto *editor = child<QPlainTextEdit>(sticky.panel(), "noteEditor");
    editor->setFocus();
    QTest::keyClicks(editor, "From the sticky note");
    EXPECT_EQ(model->currentSpace()->note().text(), "From the sticky note");
    EXPECT_EQ(child<QPlainTextEdit>(&card, "noteEditor")->toPlainText(), "From the sticky note")
        << "the card still shown edits the same note";

    QTest::mouseClick(child(sticky.panel(), "stickyDock"), Qt::LeftButton);
    settle();
    EXPECT_EQ(sticky.panel(), nullptr);
    EXPECT_FALSE(model->interfaceState().noteFloating());
    EXPECT_FALSE(Defaults::suite().boolean("noteFloating"));
    EXPECT_TRUE(readFile(noteFile()).contains("From the sticky note")) << "saved at once, without the debounce";

    // Docking while docked still saves and writes false.
    model->currentSpace()->note().setText("Again");
    sticky.toggle(false);
    EXPECT_TRUE(readFile(noteFile()).contains("Again"));
    EXPECT_FALSE(Defaults::suite().boolean("noteFloating"));
}

TEST_F(StickyNoteTest, TheFrameAndTheFloatingStateSurviveARelaunch)
{
    makeModel();
    makeController().toggle(true);
    settle();
    const QRect moved(120, 140, 320, 260);
    controller->panel()->setGeometry(moved);
    settle();
    controller->toggle(false);
    // Docking dropped the first window, so this one can have the moved frame only from what was
    // saved.
    controller->toggle(true);
    settle();
    EXPECT_EQ(controller->panel()->geometry(), moved) << "docked and floated again";

    // Quit while floating, launch again.
    controller.reset();
    settle();
    makeModel();
    // restore() reads the floating flag that the last controller left set; going away while
    // floating must therefore not clear it.
    makeController().restore();
    settle();
    ASSERT_TRUE(controller->panel());
    EXPECT_EQ(controller->panel()->geometry(), moved);
    EXPECT_TRUE(model->interfaceState().noteFloating());

    // Quit while docked: it stays docked.
    controller->toggle(false);
    controller.reset();
    makeModel();
    makeController().restore();
    EXPECT_EQ(controller->panel(), nullptr);

    // A frame left off every screen is not used.
    Defaults::standard().setString(StickyNoteController::frameKey, "90000 90000 300 200");
    // The saved text still parses as a frame, but one at 90000, 90000 touches no screen, so the
    // first frame is used in its place.
    controller->toggle(true);
    settle();
    EXPECT_EQ(controller->panel()->geometry(), stickyNoteFirstFrame(QGuiApplication::primaryScreen()->availableGeometry()));
}

TEST_F(StickyNoteTest, TheHeaderMovesTheWindowAndTheMoveIsSaved)
{
    makeModel();
    makeController().toggle(true);
    settle();
    QWidget *panel = controller->panel();
    QWidget *header = child(panel, "stickyHeader");
    const QRect before = panel->geometry();
    const QPoint grab(40, 15);
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, grab);
    // Positions are local to the header: from (40, 15) the pointer goes to (10, 35), a move of 30
    // to the left and 20 down.
    QTest::mouseMove(header, grab + QPoint(-30, 20));
    // The header moved with the pointer, so the pointer is over the same spot of it.
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, grab);
    settle();
    EXPECT_EQ(panel->geometry(), before.translated(-30, 20));
    // The dereference relies on the move having stored a frame under this key; nothing else in
    // this test writes one.
    EXPECT_EQ(parseStickyNoteFrame(*Defaults::standard().string(StickyNoteController::frameKey)),
              before.translated(-30, 20));
}

TEST_F(StickyNoteTest, TheLaunchHookFloatsAtLaunchOnly)
{
    Defaults::standard().setBoolean("NotchNoteFloating", true);
    makeModel();
    makeController().restore();
    EXPECT_EQ(controller->panel(), nullptr) << "a value left in the settings file is no launch";

    // The same name as the settings key above, with a dash in front: only this form counts as a
    // request made at launch.
    setLaunchArguments({"-NotchNoteFloating", "YES"});
    makeModel();
    makeController().restore();
    settle();
    EXPECT_TRUE(controller->panel());
    EXPECT_TRUE(model->interfaceState().noteFloating());
}

TEST_F(StickyNoteTest, TitleFollowsTheWorkspacesAndTheNoteFeature)
{
    makeModel();
    makeController().toggle(true);
    settle();
    model->workspaceEditor().createWorkspace("Work");
    settle();
    // With a second workspace the title also names the current one; with a single workspace it is
    // just "Quick Note".
    EXPECT_EQ(child<QLabel>(controller->panel(), "stickyTitle")->text(), QString::fromUtf8("Quick Note \u00B7 Work"));
    // The window stayed open through the switch, so its editor now has to write to the new
    // workspace's note.
    auto *editor = child<QPlainTextEdit>(controller->panel(), "noteEditor");
    QTest::keyClicks(editor, "Work only");
    EXPECT_EQ(model->currentSpace()->note().text(), "Work only");

    // Turning the note feature off docks it; floating needs the feature.
    model->setFeature(Feature::note, false);
    settle();
    EXPECT_EQ(controller->panel(), nullptr);
    // The request is refused outright while the feature is off, so no window appears even for a
    // moment.
    controller->toggle(true);
    EXPECT_EQ(controller->panel(), nullptr);
}

} // namespace
