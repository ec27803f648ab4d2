/*
 * Shows the Home page, the to-do page, a single block and the note card as live widgets over a
 * test model, drives them with simulated clicks and keys, and compares what they show with the
 * stores behind them. A test makes the model first, since the widgets are built on it, then shows
 * a widget, changes the model or the widget, and mostly calls settle() before it reads the layout.
 * Delays such as the click wait and the note's save run on the fixture's clock, which moves only
 * when a test advances it.
 */
#include "ui/planner/home/HomeBlockView.h"
#include "ui/controls/SymbolButton.h"
#include "ui/planner/home/HomeView.h"
#include "ui/planner/home/NoteCard.h"
#include "ui/planner/home/TodoCard.h"
#include "ui/planner/home/TodoDetail.h"
#include "ui/planner/home/TodosPage.h"
#include "store/WorkspaceData.h"

#include "AppModelFixture.h"
#include "HomeWidgetSupport.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

namespace {

// Keeps the order the page reports, so one comparison checks both which blocks show and how they
// are arranged.
QStringList shown(const HomeView &home)
{
    QStringList out;
    for (const HomeBlock block : home.shownBlocks())
        out.append(block.rawValue());
    return out;
}

class HomePagesTest : public AppModelTest
{
protected:
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so without this reset the page
        // would outlive whatever the base teardown releases, while still referring to the model.
        page.reset();
        AppModelTest::TearDown();
    }

    // Looks up the current workspace on each call, so after a switch it names a different store.
    // It needs makeModel() to have run.
    TodoStore &todos() { return model->currentSpace()->todos(); }

    // Needs makeModel() first. The returned reference is good until `page` is reset or replaced.
    HomeView &makeHome()
    {
        page = std::make_unique<HomeView>(*model);
        showAt(*page, {900, 260});
        return static_cast<HomeView &>(*page);
    }

    std::unique_ptr<QWidget> page;
};

TEST_F(HomePagesTest, TheDefaultBlocksSideBySideAndAtMostThree)
{
    makeModel();
    HomeView &home = makeHome();
    // The extra parentheses keep the commas inside the braces from being read as separators of the
    // macro's arguments.
    EXPECT_EQ(shown(home), (QStringList{"note", "todos", "routines"}));
    QWidget *note = child(&home, "homeBlock-note");
    QWidget *list = child(&home, "homeBlock-todos");
    QWidget *routines = child(&home, "homeBlock-routines");
    EXPECT_LT(note->x(), list->x());
    EXPECT_LT(list->x(), routines->x());
    // x plus width is the first column past the note, so the difference is the gap itself: a note
    // at x 0 and 290 wide puts the list at 300.
    EXPECT_EQ(list->x() - (note->x() + note->width()), 10) << "10 points apart";
    EXPECT_TRUE(isHomeBlock(child(note, "noteEditor"))) << "a card on Home knows it";

    // Four blocks are set and three fit: the list's own order decides, so routines, the fourth, is
    // the one left out.
    model->setHomeBlocks({HomeBlock::today, HomeBlock::note, HomeBlock::todos, HomeBlock::routines});
    settle();
    EXPECT_EQ(shown(home), (QStringList{"today", "note", "todos"}));
    EXPECT_TRUE(visibleChildren(&home, "homeBlock-routines").isEmpty());
}

TEST_F(HomePagesTest, NothingOnHomeLeadsToTheCustomizePage)
{
    makeModel().setHomeBlocks({});
    HomeView &home = makeHome();
    QSignalSpy customize(&home, &HomeView::customizeRequested);
    ASSERT_TRUE(child(&home, "homeEmpty")->isVisible());
    QTest::mouseClick(child(&home, "customizeNotch"), Qt::LeftButton);
    EXPECT_EQ(customize.count(), 1);

    // Blocks whose features are off count as nothing on Home.
    model->setHomeBlocks({HomeBlock::note});
    model->setFeature(Feature::note, false);
    settle();
    EXPECT_TRUE(child(&home, "homeEmpty")->isVisible());
    // The block list is not set again, so the note's return shows that turning the feature off hid
    // the block without removing it from the list.
    model->setFeature(Feature::note, true);
    settle();
    EXPECT_EQ(shown(home), QStringList{"note"});
}

TEST_F(HomePagesTest, AnOpenedToDoReplacesAllBlocksUntilClosed)
{
    makeModel();
    todos().add("A title long enough that it can never fit on the single line of a narrow to-do row on Home");
    HomeView &home = makeHome();
    auto *card = child<TodoCard>(&home, "todoCard");
    QWidget *title = card->rows().at(0)->findChild<QWidget *>("todoTitle");
    // A precondition of the click below: only a title cut short opens on a single click.
    ASSERT_TRUE(card->rows().at(0)->isTruncated());
    QTest::mouseClick(title, Qt::LeftButton);
    // The click waits for a possible second one before it opens the detail, so the clock has to
    // pass that wait.
    clock.advance(1000);
    settle();

    ASSERT_TRUE(home.detail());
    EXPECT_TRUE(home.detail()->isVisible());
    EXPECT_TRUE(visibleChildren(&home, "homeBlock-note").isEmpty()) << "not only the to-do block";
    EXPECT_EQ(child<QTextEdit>(home.detail(), "todoDetailText")->toPlainText(), todos().items().at(0).title);

    // A done to-do stays open, with its new state.
    QTest::mouseClick(child(home.detail(), "todoDetailDone"), Qt::LeftButton);
    EXPECT_TRUE(todos().items().at(0).isDone);
    ASSERT_TRUE(home.detail());
    EXPECT_TRUE(home.detail()->item().isDone);
    QTest::mouseClick(child(home.detail(), "copyList"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), todos().items().at(0).title) << "the title alone";
    QTest::mouseClick(child(home.detail(), "todoDetailDone"), Qt::LeftButton);
    EXPECT_FALSE(todos().items().at(0).isDone);

    QTest::mouseClick(child(home.detail(), "todoBack"), Qt::LeftButton);
    settle();
    EXPECT_EQ(home.detail(), nullptr);
    EXPECT_EQ(shown(home), (QStringList{"note", "todos", "routines"}));
    EXPECT_TRUE(child(&home, "homeBlock-note")->isVisible());
}

TEST_F(HomePagesTest, AStaleOrHiddenOpenedToDoShowsTheNormalContent)
{
    makeModel();
    todos().add("Kept");
    // Copied by value, so the item stays usable across the workspace switches and its id can still
    // be passed to remove() afterwards.
    TodoItem item = todos().items().at(0);
    page = std::make_unique<TodosPage>(*model);
    auto &list = static_cast<TodosPage &>(*page);
    showAt(list, {400, 260});

    list.openTodo(item);
    EXPECT_TRUE(list.detail());
    const Workspace personal = model->workspace();
    // Creating a workspace also makes it the current one; the test depends on that, as no switch
    // follows here.
    model->workspaceEditor().createWorkspace("Work");
    settle();
    EXPECT_EQ(list.detail(), nullptr) << "the other workspace's card shows";
    auto *card = child<TodoCard>(&list, "todoCard");
    // Compares addresses, not contents: two empty stores would look alike, but the card must be
    // bound to this very one.
    EXPECT_EQ(&card->todos(), &model->currentSpace()->todos());
    model->switchWorkspace(personal);
    settle();
    EXPECT_TRUE(list.detail()) << "back in its workspace the detail shows again";

    todos().remove(item.id);
    settle();
    EXPECT_EQ(list.detail(), nullptr);
    EXPECT_TRUE(list.openedTodo()) << "the page keeps the id";
    EXPECT_TRUE(child(&list, "todoCard")->isVisible());
}

TEST_F(HomePagesTest, TheNoteCardTypesIntoTheStoreAndFollowsIt)
{
    makeModel();
    // Goes on naming the first workspace's store after the switch at the end, which lets the last
    // check prove that typing there left this note alone.
    NoteStore &note = model->currentSpace()->note();
    NoteCard card(*model);
    showAt(card, {280, 200});
    auto *editor = child<QPlainTextEdit>(&card, "noteEditor");
    EXPECT_EQ(editor->placeholderText(), QString::fromUtf8("Quick note\u2026"));

    editor->setFocus();
    QTest::keyClicks(editor, "Buy milk");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "Call mum");
    EXPECT_EQ(note.text(), "Buy milk\nCall mum");
    EXPECT_TRUE(note.hasPendingSave());
    // Typing only marks the note for a delayed save; 600 ms on the test clock is enough for the
    // file to be written.
    clock.advance(600);
    EXPECT_TRUE(readFile("Workspaces/" + model->workspace().id + "/note.json").contains("Call mum"));

    // A change from elsewhere (the command, a reload) shows at once.
    note.setText("Written elsewhere");
    EXPECT_EQ(editor->toPlainText(), "Written elsewhere");

    // Another workspace, another note.
    model->workspaceEditor().createWorkspace("Work");
    EXPECT_TRUE(editor->toPlainText().isEmpty());
    QTest::keyClicks(editor, "Work note");
    EXPECT_EQ(model->currentSpace()->note().text(), "Work note");
    EXPECT_EQ(note.text(), "Written elsewhere");
}

TEST_F(HomePagesTest, TheFloatButtonAsksTheAppAndFollowsTheState)
{
    makeModel();
    NoteCard card(*model);
    showAt(card, {280, 200});
    auto *button = child<SymbolButton>(&card, "noteFloat");
    EXPECT_EQ(button->toolTip(), "Keep on screen");
    EXPECT_EQ(button->symbol(), "pip.exit");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(model->interfaceState().noteFloating()) << "nothing happens before the app sets the callback";

    QList<bool> asked;
    // Plays the app's part: it records the request and writes the state back. The button's symbol
    // and tooltip follow that state, so a callback that only recorded would leave them unchanged.
    model->setNoteFloating = [&](bool on) {
        asked.append(on);
        model->interfaceState().setNoteFloatingState(on);
    };
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(asked, QList<bool>{true});
    EXPECT_EQ(button->symbol(), "pip.enter");
    EXPECT_EQ(button->toolTip(), "Back to the notch");
    EXPECT_EQ(button->opacity(), 1) << "visible without hovering while floating";
    QTest::mouseClick(button, Qt::LeftButton);
    // The button asks for the opposite of the current state, hence true first and then false.
    EXPECT_EQ(asked, (QList<bool>{true, false}));
}

TEST_F(HomePagesTest, TheTimersBlockTakesTheWidthItIsOffered)
{
    makeModel().setHomeBlocks({HomeBlock::timers});
    HomeView &home = makeHome();
    EXPECT_EQ(shown(home), QStringList{"timers"});
    QWidget *timers = child(&home, "homeBlock-timers");
    // The page is 900 wide, so more than 800 means a lone block gets nearly the whole row and not
    // a third of it.
    EXPECT_GT(timers->width(), 800);
    EXPECT_TRUE(child(timers, "timerName"));
}

// The columns share the row equally, whatever they hold: the first to-do (a long one) or a
// longer note moves no border.
TEST_F(HomePagesTest, TheColumnsKeepTheirBordersWhenTheFirstToDoComes)
{
    makeModel();
    HomeView &home = makeHome();
    // Reads the geometry afresh at each call, so the same lambda serves for the picture before and
    // after a change.
    const auto frames = [&] {
        QList<QRect> out;
        for (const char *name : {"homeBlock-note", "homeBlock-todos", "homeBlock-routines"})
            out.append(child(&home, name)->geometry());
        return out;
    };
    const QList<QRect> before = frames();
    // One pixel of slack, because a width does not always divide by three: 880 would give columns
    // of 293, 293 and 294.
    for (const QRect &frame : before)
        EXPECT_LE(std::abs(frame.width() - before.first().width()), 1) << "equal shares";

    todos().add("The first to-do, with a title long enough to want more than its column");
    settle();
    ASSERT_EQ(child<TodoCard>(&home, "todoCard")->rows().size(), 1);
    // Exact this time, without the pixel of slack: the same page at the same size has to give the
    // same rectangles.
    EXPECT_EQ(frames(), before) << "the first to-do";
    // 400 wide letters without a space cannot be wrapped at a word, the content most likely to
    // push a column wider.
    model->currentSpace()->note().setText(QString(400, QLatin1Char('w')));
    settle();
    EXPECT_EQ(frames(), before) << "a longer note";
}

TEST_F(HomePagesTest, BlocksOfTheWorkspaceFollowASwitch)
{
    makeModel();
    todos().add("Personal to-do");
    HomeBlockView block(HomeBlock::todos, *model, {});
    showAt(block, {300, 240});
    auto *card = qobject_cast<TodoCard *>(block.card());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->rows().size(), 1);
    model->workspaceEditor().createWorkspace("Work");
    settle();
    // Asked for again because the block may hold another card after the switch, which would leave
    // the earlier pointer dangling.
    card = qobject_cast<TodoCard *>(block.card());
    ASSERT_TRUE(card);
    EXPECT_EQ(&card->todos(), &model->currentSpace()->todos());
    EXPECT_TRUE(card->rows().isEmpty());
}

} // namespace
