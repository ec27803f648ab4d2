/*
 * Runs the to-do card over a real store in the test's data folder, without an app model: the card
 * gets the store and a callback for opening a to-do, which here only collects titles. Events go in
 * through the rows' named child widgets, then both the store and the card's rows are read back.
 * The card lists open to-dos before finished ones, so a row's position and an item's index in the
 * store can differ. The wait after a click runs on the fixture's clock, while the fades take real
 * time.
 */
#include "ui/planner/home/TodoCard.h"

#include "look/Theme.h"
#include "platform/OneShotLaunchSwitch.h"
#include "planner/home/WeekTexts.h"
#include "platform/Defaults.h"
#include "store/Json.h"
#include "store/TodoStore.h"
#include "ui/controls/ElidedLabel.h"

#include "HomeWidgetSupport.h"
#include "RecordTitles.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

namespace {

class TodoCardTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Reset before and after each test, so a launch switch used up in one test cannot change
        // the outcome of the next.
        resetOneShotLaunchSwitchesForTesting();
        QDir().mkpath(path("Workspaces/Personal"));
        todos = std::make_unique<TodoStore>(SaveContext::command(), path("Workspaces/Personal"));
    }
    void TearDown() override
    {
        // The card works on the store by reference, so it has to go before the store.
        card.reset();
        todos.reset();
        resetOneShotLaunchSwitchesForTesting();
        DataFolderTest::TearDown();
    }

    // Replaces any earlier card but leaves `opened` as it is, so titles opened by several cards in
    // one test add up.
    TodoCard &makeCard(const QSize &size = {320, 300})
    {
        card = std::make_unique<TodoCard>(*todos, [this](const TodoItem &item) { opened.append(item.title); });
        showAt(*card, size);
        return *card;
    }

    // Counts positions as the card lists them, not as the store does: once A of A, B, C is ticked,
    // it is row 2 but still item 0.
    TodoRow *row(int position) { return card->rows().at(position); }
    // mapTo() needs the card to be an ancestor of the widget.
    QPoint inCard(QWidget *w, QPoint at) { return w->mapTo(card.get(), at); }

    // Sends the events to the card in the card's coordinates, because the title moves along with
    // its row and positions local to it would shift during the drag.
    void dragRow(int position, int dy)
    {
        QWidget *title = row(position)->findChild<QWidget *>("todoTitle");
        const QPoint start = inCard(title, centerOf(title));
        QTest::mousePress(card.get(), Qt::LeftButton, Qt::NoModifier, start);
        // Moves in six steps, as a hand would. Integer division rounds toward zero, and the last
        // step lands exactly on dy: 13 gives 2, 4, 6, 8, 10, 13.
        for (int i = 1; i <= 6; ++i)
            QTest::mouseMove(card.get(), start + QPoint(0, dy * i / 6));
        QTest::mouseRelease(card.get(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, dy));
        QApplication::processEvents();
    }

    // Declared before the card, so that members destroyed in reverse order also release the card
    // first.
    std::unique_ptr<TodoStore> todos;
    std::unique_ptr<TodoCard> card;
    QStringList opened;
};

TEST_F(TodoCardTest, TheWeeksDatesAreShortenedAfterAWordOnlyWhenTheyDontFitBesideTheCount)
{
    todos->add("Buy milk");
    makeCard({420, 300});
    auto *range = child<ElidedLabel>(card.get(), "todoWeek");
    auto *count = child<QLabel>(card.get(), "todoCount");
    EXPECT_EQ(range->text(), weekRangeText(todos->thisWeek()));
    EXPECT_EQ(range->shownText(), range->text()) << "a wide card shows the whole range";
    // Narrower and narrower, down to where no word of it fits any more.
    int shortened = 0;
    // Goes from 420 down to 124 in steps of 4, unless the loop ends earlier because no word is
    // left.
    for (int width = 420; width > 120; width -= 4) {
        SCOPED_TRACE(width);
        card->resize(width, 300);
        QApplication::processEvents();
        const QString shown = range->shownText();
        // The point at x = width is just past the label's right edge, so it may touch the count's
        // left edge but not cross it.
        EXPECT_LE(range->mapTo(card.get(), QPoint(range->width(), 0)).x(), count->mapTo(card.get(), QPoint(0, 0)).x())
            << "beside the count, not under it";
        EXPECT_TRUE(count->isVisible());
        if (shown == range->text())
            continue;
        // The header's spacing lies between them; the copy button, hidden over the count's
        // left, takes none of it.
        const int room = count->mapTo(card.get(), QPoint(0, 0)).x() - 6 - range->mapTo(card.get(), QPoint(0, 0)).x();
        // Measures the full text in the font the label is expected to use: shortening is justified
        // only if that text is wider than the room left.
        EXPECT_GT(QFontMetricsF(Theme::font(11, QFont::Normal)).horizontalAdvance(range->text()), room)
            << "shortened though it fits beside the count";
        // Fatal on failure, because the next step takes off the last character on the assumption
        // that it is the ellipsis.
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        const QString kept = shown.chopped(1);
        // Only the ellipsis is left, so there is no word to check and narrower cards would show no
        // more.
        if (kept.isEmpty())
            break;
        ++shortened;
        // The kept part must be followed by a space in the full text. For "one two three", "one
        // two" passes, but "one tw" fails because an "o" comes next.
        EXPECT_TRUE(range->text().startsWith(kept) && range->text().at(kept.size()) == QLatin1Char(' '))
            << "cut after a whole word: " << shown.toStdString();
        // One pixel of slack, since text widths are fractional and widget widths are whole.
        EXPECT_LE(QFontMetricsF(Theme::font(11, QFont::Normal)).horizontalAdvance(shown), range->width() + 1);
    }
    // Without this check the loop would also pass if the range were never shortened, as each width
    // would simply be skipped.
    EXPECT_GT(shortened, 0) << "some width shortens the range";
}

TEST_F(TodoCardTest, TypingAndReturnAddsAToDoAndKeepsTheField)
{
    makeCard();
    auto *draft = child<QLineEdit>(card.get(), "todoDraft");
    EXPECT_FALSE(child(card.get(), "todoCount")->isVisible()) << "an empty week shows no count";
    EXPECT_FALSE(child(card.get(), "copyList")->isVisible());

    draft->setFocus();
    QTest::keyClicks(draft, "   ");
    QTest::keyClick(draft, Qt::Key_Return);
    EXPECT_TRUE(todos->items().isEmpty()) << "spaces add nothing";

    draft->clear();
    // QLineEdit::clear() does not emit textEdited, so the store's draft is emptied here as well
    // and no spaces are left in it.
    todos->setDraft(QString());
    QTest::keyClicks(draft, "Call the bank");
    EXPECT_EQ(todos->draft(), "Call the bank") << "the field writes the store's draft";
    QTest::keyClick(draft, Qt::Key_Return);
    QTest::keyClicks(draft, "Buy stamps");
    QTest::keyClick(draft, Qt::Key_Return);

    EXPECT_EQ(titles(todos->items()), (QStringList{"Call the bank", "Buy stamps"}));
    EXPECT_TRUE(draft->text().isEmpty());
    EXPECT_TRUE(draft->hasFocus()) << "the cursor stays for the next to-do";
    ASSERT_EQ(card->rows().size(), 2);
    // Finished to-dos first, then all of them: none of the two is done.
    EXPECT_EQ(child<QLabel>(card.get(), "todoCount")->text(), "0/2");
    EXPECT_TRUE(child(card.get(), "copyList")->isVisible());
}

TEST_F(TodoCardTest, TickingMovesTheRowBelowTheOpenOnesAndCounts)
{
    todos->add("A");
    todos->add("B");
    todos->add("C");
    makeCard();
    QTest::mouseClick(row(0)->findChild<QWidget *>("todoTick"), Qt::LeftButton);
    // Ticking changes the item in place; only the card's listing moves, which is why index 0 is
    // still A here while its row is the last.
    EXPECT_TRUE(todos->items().at(0).isDone);
    // An exact comparison works because the test clock stands still between the click and this
    // line.
    EXPECT_EQ(todos->items().at(0).doneAt, clock.now());
    ASSERT_EQ(card->rows().size(), 3);
    EXPECT_EQ(row(2)->item().title, "A") << "finished today, listed after the open ones";
    EXPECT_EQ(child<QLabel>(card.get(), "todoCount")->text(), "1/3");

    // A now sits in the last row, so the second click has to go there to untick it.
    QTest::mouseClick(row(2)->findChild<QWidget *>("todoTick"), Qt::LeftButton);
    EXPECT_FALSE(todos->items().at(0).isDone);
    EXPECT_EQ(todos->items().at(0).doneAt, std::nullopt);
}

TEST_F(TodoCardTest, DraggingMovesByWholeRows)
{
    todos->add("A");
    todos->add("B");
    todos->add("C");
    makeCard();

    // Mid-drag: A down by 30 points slides B up one row and keeps C.
    QWidget *title = row(0)->findChild<QWidget *>("todoTitle");
    const QPoint start = inCard(title, centerOf(title));
    QTest::mousePress(card.get(), Qt::LeftButton, Qt::NoModifier, start);
    for (int dy : {5, 15, 30})
        QTest::mouseMove(card.get(), start + QPoint(0, dy));
    EXPECT_EQ(card->dragID(), todos->items().at(0).id);
    // Rows are 27 apart, at 0, 27 and 54. The dragged row follows the pointer freely to 30, B has
    // taken the slot at 0, and C has not moved.
    EXPECT_EQ(row(0)->y(), 30);
    EXPECT_EQ(row(1)->y(), 0);
    EXPECT_EQ(row(2)->y(), 54);
    QTest::mouseRelease(card.get(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 30));
    EXPECT_EQ(titles(todos->items()), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(card->dragID(), std::nullopt);
    EXPECT_EQ(row(1)->item().title, "A");
    // On release the row snaps from 30 to its slot, 1 x 27.
    EXPECT_EQ(row(1)->y(), 27);

    // Half a row is 13.5, so 13 is the largest whole distance that still falls back.
    dragRow(1, 13);
    EXPECT_EQ(titles(todos->items()), (QStringList{"B", "A", "C"})) << "under half a row puts it back";
    dragRow(0, -60);
    EXPECT_EQ(titles(todos->items()), (QStringList{"B", "A", "C"})) << "the first row stays first";

    // The last open row never moves among those finished today, and those cannot be dragged.
    todos->toggleDone(todos->items().at(2).id);
    // A is the last open row, with the finished C below it. A drag of 200 is worth more than seven
    // rows, yet it is held to the open part of the list.
    dragRow(1, 200);
    EXPECT_EQ(titles(todos->items()), (QStringList{"B", "A", "C"}));
    dragRow(2, -60);
    EXPECT_EQ(card->dragID(), std::nullopt);
    EXPECT_EQ(titles(todos->items()), (QStringList{"B", "A", "C"}));
    EXPECT_TRUE(todos->items().at(2).isDone);
}

TEST_F(TodoCardTest, DoubleClickEditsInPlaceAndReturnCommitsOnce)
{
    todos->add("Call the bank");
    todos->add("Milk");
    makeCard();
    QTest::mouseDClick(row(0)->findChild<QWidget *>("todoTitle"), Qt::LeftButton);
    auto *edit = row(0)->findChild<QLineEdit *>("todoEdit");
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), "Call the bank");
    EXPECT_TRUE(edit->hasFocus());
    edit->selectAll();
    // The spaces at both ends are part of the typed text; the stored title below shows that
    // committing trims them.
    QTest::keyClicks(edit, "  Call the bank at 9  ");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(todos->items().at(0).title, "Call the bank at 9");
    EXPECT_FALSE(row(0)->isEditing());

    // Losing focus commits too; clearing the text deletes the to-do.
    QTest::mouseDClick(row(1)->findChild<QWidget *>("todoTitle"), Qt::LeftButton);
    // Each row has its own editor, so the pointer to the first row's editor is of no use here.
    edit = row(1)->findChild<QLineEdit *>("todoEdit");
    edit->clear();
    // Moving the focus to the draft field is what ends the edit; no Return is pressed.
    child<QLineEdit>(card.get(), "todoDraft")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(titles(todos->items()), QStringList{"Call the bank at 9"});
    QApplication::processEvents(); // the removed row goes
    EXPECT_EQ(card->rows().size(), 1);
}

TEST_F(TodoCardTest, AnEditCutShortByTheCardGoingAwayIsKept)
{
    todos->add("Draft");
    makeCard();
    QTest::mouseDClick(row(0)->findChild<QWidget *>("todoTitle"), Qt::LeftButton);
    auto *edit = row(0)->findChild<QLineEdit *>("todoEdit");
    edit->selectAll();
    QTest::keyClicks(edit, "Final");
    // The edit is still open here, without Return or a focus change by hand. The text can be kept
    // because the store outlives the card.
    card->hide();
    card.reset();
    QApplication::processEvents();
    EXPECT_EQ(todos->items().at(0).title, "Final");
}

TEST_F(TodoCardTest, LongTitlesOpenOnASingleClickShortOnesDoNot)
{
    todos->add("Short");
    todos->add("A very long title that cannot possibly fit on the single line this narrow card gives it");
    makeCard({260, 300});
    EXPECT_FALSE(row(0)->isTruncated());
    EXPECT_TRUE(row(1)->isTruncated());
    EXPECT_TRUE(row(0)->findChild<QWidget *>("todoTitle")->toolTip().isEmpty());
    EXPECT_EQ(row(1)->findChild<QWidget *>("todoTitle")->toolTip(), "Click to read it all");

    QTest::mouseClick(row(0)->findChild<QWidget *>("todoTitle"), Qt::LeftButton);
    // Lets the wait after the first click run out, so the two clicks are not taken together. If
    // short titles opened too, "Short" would be in `opened` by the next check.
    clock.advance(1000);
    QTest::mouseClick(row(1)->findChild<QWidget *>("todoTitle"), Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty()) << "a second click may still come";
    clock.advance(1000);
    EXPECT_EQ(opened, QStringList{todos->items().at(1).title});

    // Widening the card until it fits turns the report back.
    card->resize(2000, 300);
    QApplication::processEvents();
    EXPECT_FALSE(row(1)->isTruncated());
}

TEST_F(TodoCardTest, AHugeTitleIsLaidOutOnlyAsFarAsItsRowShows)
{
    // Such titles come only from a file written elsewhere: the store refuses them when added.
    const struct
    {
        const char *name;
        QString title;
        bool truncated;
    } cases[] = {
        {"one unbroken word", QString(300000, QLatin1Char('x')), true},
        {"many short words", QStringLiteral("word ").repeated(60000).trimmed(), true},
        {"a title that fits", QStringLiteral("Call the bank"), false},
    };
    QList<TodoItem> items;
    for (const auto &c : cases)
        items.append(TodoItem{QUuid::createUuid(), c.title, false, clock.now(), std::nullopt});
    writeFile("Workspaces/Personal/todos.json", encodeRecordList(items));
    // A new store, so that the titles are read from the file just written. No card exists yet, so
    // nothing refers to the store being replaced.
    todos = std::make_unique<TodoStore>(SaveContext::command(), path("Workspaces/Personal"));
    makeCard({320, 300});
    // Fatal on failure, because the loop reads a row for each case by position.
    ASSERT_EQ(card->rows().size(), qsizetype(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        const TruncationProbe::Layout &layout = row(i)->titleLayout();
        EXPECT_EQ(row(i)->isTruncated(), cases[i].truncated);
        // The row shows one line: at most that line and the next are laid out, from a prefix
        // bounded by the lines that could fit, whatever the length of the title.
        EXPECT_GE(layout.lines, 1);
        EXPECT_LE(layout.lines, 2);
        EXPECT_LE(layout.length, 3 * TruncationProbe::maxCharactersPerLine);
        // The layout stops early exactly when text is left over after the row's line.
        EXPECT_EQ(layout.stopped, cases[i].truncated);
        if (!cases[i].truncated) {
            // A title that fits is laid out to its end, here all 13 characters, so the limit never
            // cuts a short one.
            EXPECT_EQ(layout.length, cases[i].title.size());
        }
    }
}

TEST_F(TodoCardTest, TheOpenFirstLongToDoSwitchOpensOnceAndOnlyFromTheLaunch)
{
    todos->add("A very long title that cannot possibly fit on the single line this narrow card gives it");
    // Has to come before the card is made, as the switch is acted on when the card first shows.
    setLaunchArguments({"-NotchOpenFirstLongTodo", "YES"});
    makeCard({260, 300});
    QApplication::processEvents();
    EXPECT_EQ(opened.size(), 1);
    // Reads the settings file directly, past Defaults, to show that the launch argument was not
    // left there as a lasting setting; a missing value also reads as false.
    EXPECT_FALSE(QSettings(Defaults::standard().filePath(), QSettings::IniFormat).value("NotchOpenFirstLongTodo").toBool());

    // Coming back to the card (the detail closed) does not open it again.
    for (int again = 0; again < 2; ++again) {
        card.reset();
        makeCard({260, 300});
        QApplication::processEvents();
    }
    // Still 1 over all three cards, since makeCard() never empties `opened`.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(TodoCardTest, TheCrossRemovesAndTheCopyButtonCopiesTheList)
{
    todos->add("A");
    todos->add("B");
    makeCard();
    QApplication::processEvents();
    // Over the count's row, its leading edge 24 px left of the count's.
    const QRect copy(child(card.get(), "copyList")->mapTo(card.get(), QPoint()), child(card.get(), "copyList")->size());
    const QRect count(child(card.get(), "todoCount")->mapTo(card.get(), QPoint()), child(card.get(), "todoCount")->size());
    EXPECT_EQ(copy.left(), count.left() - 24);
    EXPECT_NEAR(copy.center().y(), count.center().y(), 1);
    QTest::mouseClick(child(card.get(), "copyList"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), todoWeekCopyText(*todos));
    // The check above compares the clipboard with the helper's own result; this one pins the end
    // of the text literally, one box and title per line.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(QString::fromUtf8("\u2610 A\n\u2610 B")));

    QWidget *cross = row(0)->findChild<QWidget *>("todoRemove");
    EXPECT_FALSE(cross->isEnabled());
    // A disabled button ignores clicks, and the cross is enabled only by the pointer entering the
    // row, so the move has to come first.
    QTest::mouseMove(row(0), QPoint(40, 10));
    ASSERT_TRUE(cross->isEnabled()) << "the cross shows while the pointer is over the row";
    QTest::mouseClick(cross, Qt::LeftButton);
    EXPECT_EQ(titles(todos->items()), QStringList{"B"});
}

} // namespace

namespace {

// Overlays the looks leave on `widget`'s own children or its parent's.
int fadingLooks(const QWidget &widget)
{
    // Looks at direct children only, so labels deeper down, such as those inside the rows of a
    // list, are not counted. Permanent labels of the widget itself would be, which is why the list
    // is compared with a count taken beforehand.
    return static_cast<int>(widget.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).size());
}

} // namespace

TEST_F(TodoCardTest, TickingAndRemovingFadeOnScreenOnlyAndLeaveNothingBehind)
{
    todos->add("A");
    todos->add("B");
    makeCard();
    // Kept as a pointer because ticking moves the row to another position; the same widget goes on
    // showing A.
    TodoRow *first = row(0);
    const QUuid removed = row(1)->item().id;
    // A removed row cannot carry its own fade, so the overlay is looked for on the widget that
    // held the row.
    QWidget *list = row(1)->parentWidget();
    const int before = fadingLooks(*list);

    QTest::mouseClick(first->findChild<QWidget *>("todoTick"), Qt::LeftButton);
    EXPECT_TRUE(todos->items().at(0).isDone) << "the store changes at once";
    EXPECT_EQ(fadingLooks(*first), 1) << "the old look fades over the ticked row";
    todos->remove(removed);
    EXPECT_EQ(card->rows().size(), 1);
    EXPECT_EQ(fadingLooks(*list), before + 1) << "the removed row fades where it was";

    // Waits in real time, since advancing the test clock does not move the fades; the extra 150 ms
    // leaves room for a slow machine.
    QTest::qWait(homelook::changeMs + 150);
    EXPECT_EQ(fadingLooks(*first), 0);
    EXPECT_EQ(fadingLooks(*list), before);

    card->hide();
    todos->toggleDone(todos->items().at(0).id);
    // Read right after the change and without a wait, so an overlay that was made at all would
    // still be found.
    EXPECT_EQ(fadingLooks(*card->rows().at(0)), 0) << "nothing animates off screen";
}
