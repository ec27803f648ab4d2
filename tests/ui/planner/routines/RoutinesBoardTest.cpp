// The routines board on the real widgets: adding, dragging across weeks, editing in place,
// ticking, the menus and the detail page.

#include "ui/controls/CopyListButton.h"
#include "ui/planner/routines/RoutineCard.h"
#include "ui/planner/routines/RoutineDetail.h"
#include "ui/planner/routines/RoutinesView.h"
#include "ui/planner/routines/WeekColumn.h"
#include "ui/controls/CapsuleButton.h"
#include "store/DataFiles.h"
#include "store/RoutineStore.h"

#include "PageTestSupport.h"
#include "RecordTitles.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Gives the routine a fresh id, so two routines with the same title stay distinct. Leaving months
// out means the routine is due every month; done holds months written like "2025-04".
RoutineItem routine(const QString &title, int week, QStringList done = {}, std::optional<QList<int>> months = {})
{
    return RoutineItem{QUuid::createUuid(), title, week, done, months};
}

// Returns the first entry with this title, or null if none has it. The pointer points into the
// list passed in, so that list must outlive it: a temporary list is good only until the end of the
// statement that calls this.
const MenuEntry *entry(const QList<MenuEntry> &entries, const QString &title)
{
    for (const MenuEntry &e : entries) {
        if (e.title == title)
            return &e;
    }
    return nullptr;
}

// 10 April 2025: week 2 is the current column.
class RoutinesBoardTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The fixed day decides what the tests expect: week 2 is current, ticks are stored as
        // "2025-04", and a routine for March is not due.
        clock.set(berlin(2025, 4, 10, 12, 0));
        folder = path(QStringLiteral("Workspaces/Personal"));
        QDir().mkpath(folder);
    }

    void TearDown() override
    {
        // The view is built on the store, so it has to go before the store does.
        view.reset();
        routines.reset();
        DataFolderTest::TearDown();
    }

    // Puts the routines into the file of the folder that makeView opens, so a test calls this
    // before makeView. The order of the list becomes the order of the cards within a week.
    void write(const QList<RoutineItem> &items) { writeFile("Workspaces/Personal/routines.json", encodeRecordList(items)); }

    // Builds the store first and then the view on it, shows the page at a fixed size because the
    // drag tests work with real positions, and lets pending events run so that the cards exist
    // when it returns.
    RoutinesView &makeView()
    {
        routines = std::make_unique<RoutineStore>(SaveContext::command(), folder);
        view = std::make_unique<RoutinesView>(*routines);
        EXPECT_TRUE(showPage(*view, QSize(760, 300)));
        settle();
        return *view;
    }

    // Weeks count from 1 and the list of columns from 0, so week 3 is index 2. The view must have
    // been made before.
    WeekColumn *column(int week) { return view->columns().at(week - 1); }

    // Presses on a card and moves the pointer in steps to a point of the board, then releases.
    void dragCard(RoutineCard *card, QPoint boardTarget, bool release = true)
    {
        // The grab point lies 8 pixels below the card's top edge, in the card's own coordinates.
        const QPoint grab(card->width() / 2, 8);
        QTest::mousePress(card, Qt::LeftButton, {}, grab);
        // The path is worked out in board coordinates, since start and target may lie in different
        // columns; each point is then mapped back, because the events are sent to the card.
        const QPoint start = card->mapTo(view->board(), grab);
        for (int step = 1; step <= 6; ++step) {
            // Multiplying before dividing keeps rounding from adding up. From (100, 20) to (400,
            // 80) the first step is (150, 30) and the sixth is exactly the target.
            const QPoint at = start + (boardTarget - start) * step / 6;
            QTest::mouseMove(card, card->mapFrom(view->board(), at));
        }
        // With release false the button stays down, so a test can look at the drag halfway; it
        // then has to send the release itself.
        if (release)
            QTest::mouseRelease(card, Qt::LeftButton, {}, card->mapFrom(view->board(), boardTarget));
        settle();
    }

    QString folder;
    // Declared before view, so that the view is destroyed first even without TearDown.
    std::unique_ptr<RoutineStore> routines;
    std::unique_ptr<RoutinesView> view;
};

TEST_F(RoutinesBoardTest, TheCurrentWeekIsMarkedAndEachColumnNamesItsDays)
{
    makeView();
    // The 10th falls into days 8 to 14, so week 2 alone may be marked.
    for (int week = 1; week <= 4; ++week)
        EXPECT_EQ(column(week)->isCurrent(), week == 2) << week;
    EXPECT_EQ(child<QLabel>(column(1), "weekDays")->text(), QString::fromUtf8("1–7"));
    // The fourth week takes the rest of the month: April has 30 days, so it runs for nine days
    // instead of seven.
    EXPECT_EQ(child<QLabel>(column(4), "weekDays")->text(), QString::fromUtf8("22–30"));
}

TEST_F(RoutinesBoardTest, ReturnInAWeeksAddFieldAddsThereAndKeepsTheFocus)
{
    makeView();
    auto *add = child<QLineEdit>(column(3), "weekAdd");
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::keyClicks(add, QStringLiteral("Pay rent"));
    QTest::keyClick(add, Qt::Key_Return);
    // Two blanks and Return must add nothing, and the title typed next must still come out without
    // them.
    QTest::keyClicks(add, QStringLiteral("  "));
    QTest::keyClick(add, Qt::Key_Return);
    QTest::keyClicks(add, QStringLiteral("Back up photos"));
    QTest::keyClick(add, Qt::Key_Return);
    settle();

    EXPECT_EQ(titles(routines->items(3)), (QStringList{"Pay rent", "Back up photos"}));
    // The additions are in memory and wait to be written; processing events does not save them
    // yet.
    EXPECT_TRUE(routines->list().hasPendingSave());
    EXPECT_EQ(add->text(), QString());
    EXPECT_TRUE(add->hasFocus());
    ASSERT_EQ(column(3)->cards().size(), 2);
    EXPECT_EQ(column(3)->cards().last()->item().title, QStringLiteral("Back up photos"));
    // Ticked routines over those due this month, here none of two.
    EXPECT_EQ(child<QLabel>(column(3), "weekCount")->text(), QStringLiteral("0/2"));
}

TEST_F(RoutinesBoardTest, DraggingACardIntoAnotherWeekMovesItThere)
{
    write({routine("Water plants", 1), routine("Pay rent", 1), routine("Car wash", 3), routine("Dentist", 3)});
    makeView();
    RoutineCard *card = column(1)->cards().first();
    const QUuid id = card->item().id;

    // Between week 3's two cards.
    RoutineCard *carWash = column(3)->cards().first();
    // Two pixels below the lower edge of "Car wash" is past that card but still above "Dentist",
    // which makes the drop index 1.
    const QPoint between = carWash->mapTo(view->board(), QPoint(carWash->width() / 2, carWash->height() + 2));
    dragCard(card, between, false);
    ASSERT_TRUE(view->dragState().isDragging());
    EXPECT_EQ(view->dragState().drag()->id, id);
    // The card stays in its old column during the drag, faded to mark where it came from.
    EXPECT_LT(card->opacity(), 0.3);
    // Week first, then the position among that week's cards: 0 would be before "Car wash" and 2
    // after "Dentist".
    EXPECT_EQ(view->dragState().dropTarget(routines->list().items()), (RoutineDropTarget{3, 1}));
    EXPECT_TRUE(view->dragState().insertionMarker(routines->list().items()).has_value());
    // The release goes to the card although the pointer is over another column, because in Qt the
    // widget that took the press receives the mouse events until the button is up.
    QTest::mouseRelease(card, Qt::LeftButton, {}, card->mapFrom(view->board(), between));
    settle();

    EXPECT_FALSE(view->dragState().isDragging());
    EXPECT_EQ(titles(routines->items(1)), (QStringList{"Pay rent"}));
    EXPECT_EQ(titles(routines->items(3)), (QStringList{"Car wash", "Water plants", "Dentist"}));
    ASSERT_EQ(column(3)->cards().size(), 3);
    // The same id shows that the routine was moved, not deleted and added again, so its ticks and
    // months can stay with it.
    EXPECT_EQ(column(3)->cards().at(1)->item().id, id);
    EXPECT_DOUBLE_EQ(column(3)->cards().at(1)->opacity(), 1.0);
}

TEST_F(RoutinesBoardTest, AShortMoveIsNoDragAndDroppingInPlaceChangesNothing)
{
    write({routine("Water plants", 1), routine("Pay rent", 1)});
    makeView();
    RoutineCard *first = column(1)->cards().first();
    const QPoint grab(first->width() / 2, 8);
    QTest::mousePress(first, Qt::LeftButton, {}, grab);
    // Two pixels across and one down stay under the distance at which a press becomes a drag.
    QTest::mouseMove(first, grab + QPoint(2, 1));
    EXPECT_FALSE(view->dragState().isDragging());
    QTest::mouseRelease(first, Qt::LeftButton, {}, grab + QPoint(2, 1));

    // A little downward, still above the next card's middle: the order stays and nothing saves.
    dragCard(first, first->mapTo(view->board(), grab + QPoint(0, 10)));
    EXPECT_EQ(titles(routines->items(1)), (QStringList{"Water plants", "Pay rent"}));
    // Nothing else has touched the list since it was loaded, so a pending save here could come
    // only from the drop.
    EXPECT_FALSE(routines->list().hasPendingSave());
}

TEST_F(RoutinesBoardTest, ADropFarToTheRightLandsInWeekFour)
{
    write({routine("Water plants", 1)});
    makeView();
    // The target is 300 pixels beyond the board's right edge, where there is no column; the drop
    // then counts for the last one.
    dragCard(column(1)->cards().first(), QPoint(view->board()->width() + 300, 5));
    EXPECT_EQ(titles(routines->items(4)), (QStringList{"Water plants"}));
    EXPECT_TRUE(routines->items(1).isEmpty());
}

TEST_F(RoutinesBoardTest, ADoubleClickEditsTheTitleInPlace)
{
    write({routine("Water plants", 2)});
    makeView();
    RoutineCard *card = column(2)->cards().first();
    QWidget *title = child<QWidget>(card, "routineTitle");
    // The double click is sent to the card, at the middle of its title. A title's geometry is
    // relative to its parent, so it serves as a position in the card.
    QTest::mouseDClick(card, Qt::LeftButton, {}, title->geometry().center());
    ASSERT_TRUE(card->isEditing());
    auto *editor = child<QPlainTextEdit>(card, "routineEditor");
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Water plants"));
    EXPECT_TRUE(editor->hasFocus());

    // Selecting the old title first makes the typing replace it instead of adding to it.
    editor->selectAll();
    // The blank at the end is typed on purpose: the stored title must come out without it.
    QTest::keyClicks(editor, QStringLiteral("Water the ferns "));
    // Return finishes the edit here, although a plain text editor would by itself start a new
    // line.
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_FALSE(card->isEditing());
    ASSERT_EQ(routines->items(2).size(), 1);
    EXPECT_EQ(routines->items(2).first().title, QStringLiteral("Water the ferns"));

    // Emptied, the routine goes, also when the editor loses the focus instead.
    card = column(2)->cards().first();
    QTest::mouseDClick(card, Qt::LeftButton, {}, child<QWidget>(card, "routineTitle")->geometry().center());
    editor = child<QPlainTextEdit>(card, "routineEditor");
    editor->clear();
    // Moving the focus to another column's field takes it from the editor, and that alone has to
    // finish the edit, without Return.
    child<QLineEdit>(column(1), "weekAdd")->setFocus();
    settle();
    EXPECT_TRUE(routines->list().items().isEmpty());
    EXPECT_TRUE(column(2)->cards().isEmpty());
}

TEST_F(RoutinesBoardTest, TheCheckTicksForThisMonthAndTheCountFollows)
{
    // "Filter" is for March only, so in April its card is faded, its check is disabled and it is
    // left out of the count: two cards, yet "0/1".
    write({routine("Water plants", 2), routine("Filter", 2, {}, QList<int>{3})});
    makeView();
    RoutineCard *plants = column(2)->cards().first();
    RoutineCard *filter = column(2)->cards().last();
    EXPECT_DOUBLE_EQ(filter->opacity(), 0.45);
    EXPECT_FALSE(child<QWidget>(filter, "routineCheck")->isEnabled());
    // This year's March is over on 10 April, so the card names the next month in which the routine
    // is due.
    EXPECT_EQ(child<QLabel>(filter, "routineMonths")->text(), QStringLiteral("Next: Mar"));
    EXPECT_EQ(child<QLabel>(column(2), "weekCount")->text(), QStringLiteral("0/1"));

    QTest::mouseClick(child<QWidget>(plants, "routineCheck"), Qt::LeftButton);
    settle();
    EXPECT_EQ(routines->items(2).first().doneMonths, (QStringList{"2025-04"}));
    // The card pointer from before the tick is used again, so the column must refresh its cards in
    // place and not rebuild them for a tick.
    EXPECT_TRUE(plants->isDoneThisMonth());
    EXPECT_EQ(child<QLabel>(column(2), "weekCount")->text(), QStringLiteral("1/1"));
    QTest::mouseClick(child<QWidget>(plants, "routineCheck"), Qt::LeftButton);
    // A second click takes the month out again. The store changes within the click itself, so no
    // events need processing before this check.
    EXPECT_TRUE(routines->items(2).first().doneMonths.isEmpty());
}

TEST_F(RoutinesBoardTest, TheCardMenuRepeatsMovesAndDeletes)
{
    write({routine("Water plants", 2), routine("Tax", 1, {}, QList<int>{1, 4, 7, 10})});
    makeView();
    RoutineCard *plants = column(2)->cards().first();
    QList<MenuEntry> entries = plants->menuEntries();
    QStringList moves;
    for (const MenuEntry &e : entries) {
        // The routine is in week 2, so the menu offers the three other weeks and leaves out its
        // own.
        if (e.title.startsWith(QLatin1String("Move to Week ")))
            moves.append(e.title);
    }
    EXPECT_EQ(moves, (QStringList{"Move to Week 1", "Move to Week 3", "Move to Week 4"}));
    const MenuEntry *repeat = entry(entries, QStringLiteral("Repeat"));
    ASSERT_NE(repeat, nullptr);
    EXPECT_TRUE(entry(repeat->entries, QStringLiteral("Every month"))->checked);
    // Choosing a month while the routine is due every month narrows it to that month, giving {5};
    // it does not take May out of the twelve.
    entry(repeat->entries, QStringLiteral("May"))->handler();
    EXPECT_EQ(routines->items(2).first().months, (QList<int>{5}));
    // The entries are fetched again because the list from before still describes the old state.
    // Taking out the last month leaves no value, meaning every month, and not an empty list, which
    // would mean never.
    entry(plants->menuEntries().first().entries, QStringLiteral("May"))->handler();
    EXPECT_FALSE(routines->items(2).first().months.has_value());

    RoutineCard *tax = column(1)->cards().first();
    // Kept in a variable because quarterly points into its nested lists; a temporary would be gone
    // after the next statement.
    const QList<MenuEntry> taxEntries = tax->menuEntries();
    const MenuEntry *quarterly = entry(entry(taxEntries, QStringLiteral("Repeat"))->entries, QStringLiteral("Every 3 months"));
    ASSERT_NE(quarterly, nullptr);
    // The months 1, 4, 7 and 10 are exactly the first of the quarterly patterns, so that one is
    // checked.
    EXPECT_TRUE(quarterly->entries.at(0).checked);
    EXPECT_EQ(quarterly->entries.at(0).title, QStringLiteral("Jan, Apr, Jul, Oct"));
    // April is one of these months, so the card lists them all instead of naming the next one.
    EXPECT_EQ(child<QLabel>(tax, "routineMonths")->text(), QString::fromUtf8("Jan · Apr · Jul · Oct"));

    entry(tax->menuEntries(), QStringLiteral("Move to Week 2"))->handler();
    settle();
    // A routine moved by the menu goes to the end of the target week.
    EXPECT_EQ(titles(routines->items(2)), (QStringList{"Water plants", "Tax"}));
    plants = column(2)->cards().first();
    entry(plants->menuEntries(), QStringLiteral("Delete"))->handler();
    settle();
    EXPECT_EQ(titles(routines->items(2)), (QStringList{"Tax"}));
}

TEST_F(RoutinesBoardTest, TheHeaderMenuCopiesAWeekOrAllWeeks)
{
    write({routine("Water plants", 1, {"2025-04"}), routine("Car wash", 3)});
    makeView();
    const QList<MenuEntry> entries = column(1)->headerMenuEntries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].title, QStringLiteral("Copy Week 1"));
    entries[0].handler();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Week 1 · 1–7\n☑ Water plants"));
    entries[1].handler();
    // Weeks 2 and 4 have no routines and are left out; a blank line separates the others.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf8("Week 1 · 1–7\n☑ Water plants\n\nWeek 3 · 15–21\n☐ Car wash"));

    // The copy button shows only while the pointer is in the column.
    hover(child<QWidget>(column(1), "weekHeader"));
    EXPECT_TRUE(column(1)->isHovering());
    QTest::mouseClick(child<CopyListButton>(column(1), "weekCopy"), Qt::LeftButton);
    // The clipboard held the text of all weeks until now, so this text can only come from the
    // button.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Week 1 · 1–7\n☑ Water plants"));
}

TEST_F(RoutinesBoardTest, ALongTitleOpensItsDetailAndBackShowsTheBoardWithDraftsAdded)
{
    const QString longTitle = QStringLiteral(
        "Go through the whole filing cabinet, shred the old bank statements, scan the insurance letters and "
        "put the warranty cards for the kitchen machines in one folder");
    write({routine(longTitle, 2), routine("Short", 2)});
    makeView();
    RoutineCard *longCard = column(2)->cards().first();
    RoutineCard *shortCard = column(2)->cards().last();
    ASSERT_TRUE(longCard->isTruncated());
    EXPECT_EQ(longCard->toolTip(), QStringLiteral("Click to read it all"));
    EXPECT_FALSE(shortCard->isTruncated());
    EXPECT_EQ(shortCard->toolTip(), QString());

    // A short title does nothing on a single click.
    QTest::mouseClick(shortCard, Qt::LeftButton, {}, child<QWidget>(shortCard, "routineTitle")->geometry().center());
    // A single click on a title waits to see whether a second follows. Without moving the clock
    // on, this check would pass even if the click were about to open the detail.
    clock.advance(1000);
    EXPECT_FALSE(view->openedID().has_value());

    // Typed without Return, so the routine does not exist yet; leaving the board for the detail
    // page is what adds it.
    QTest::keyClicks(child<QLineEdit>(column(4), "weekAdd"), QStringLiteral("Typed, not sent"));
    QTest::mouseClick(longCard, Qt::LeftButton, {}, child<QWidget>(longCard, "routineTitle")->geometry().center());
    clock.advance(1000); // past the double-click time
    settle();
    ASSERT_NE(view->detail(), nullptr);
    EXPECT_TRUE(view->detail()->isVisible());
    // The board is hidden and not destroyed, so the pointers to its cards stay usable.
    EXPECT_FALSE(view->board()->isVisible());
    EXPECT_EQ(titles(routines->items(4)), (QStringList{"Typed, not sent"}));

    RoutineDetail *detail = view->detail();
    EXPECT_EQ(child<QLabel>(detail, "routineDetailWeek")->text(), QStringLiteral("Week 2"));
    EXPECT_EQ(child<QLabel>(detail, "routineDetailDays")->text(), QString::fromUtf8("8–14"));
    auto *done = child<CapsuleButton>(detail, "routineDetailDone");
    EXPECT_EQ(done->label(), QStringLiteral("Mark done"));
    QTest::mouseClick(done, Qt::LeftButton);
    // The label changes within the click, before any events are processed.
    EXPECT_EQ(done->label(), QStringLiteral("Done this month"));
    EXPECT_EQ(routines->items(2).first().doneMonths, (QStringList{"2025-04"}));

    QTest::mouseClick(child<QWidget>(detail, "routineBack"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(view->openedID().has_value());
    EXPECT_TRUE(view->board()->isVisible());
    EXPECT_EQ(view->detail(), nullptr);
}

TEST_F(RoutinesBoardTest, AnOpenedRoutineThatGoesShowsTheBoardAgain)
{
    write({routine("Gone soon", 1), routine("Filter", 3, {}, QList<int>{3})});
    makeView();
    const QUuid filter = routines->items(3).first().id;
    // Opening by id works for a short title too; the check for a shortened title belongs to the
    // click on a card.
    view->openRoutine(filter);
    settle();
    ASSERT_NE(view->detail(), nullptr);
    auto *done = child<CapsuleButton>(view->detail(), "routineDetailDone");
    // March is not April, so the routine cannot be marked done here, and the click that follows
    // must leave its months empty.
    EXPECT_FALSE(done->isEnabled());
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_TRUE(routines->items(3).first().doneMonths.isEmpty());
    EXPECT_EQ(child<QLabel>(view->detail(), "routineDetailMonths")->text(), QStringLiteral("Mar"));

    // The routine is removed through the store, behind the view's back, and the view has to notice
    // by itself.
    routines->remove(filter);
    settle();
    EXPECT_EQ(view->detail(), nullptr);
    EXPECT_TRUE(view->board()->isVisible());
    // The id is kept. The board comes back because no routine has that id any more, not because
    // the view forgot it.
    EXPECT_EQ(view->openedID(), filter);
}

} // namespace
