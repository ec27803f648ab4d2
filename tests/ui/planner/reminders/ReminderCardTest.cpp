// The reminder card on the real widgets: typing, chips, ticking and removing.

#include "ui/controls/CapsuleButton.h"
#include "ui/planner/reminders/CountdownRow.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/InputFrame.h"
#include "ui/planner/reminders/ReminderCard.h"
#include "ui/planner/reminders/ReminderRow.h"
#include "ui/controls/SettledClicks.h"
#include "ui/planner/reminders/RemindersView.h"
#include "ui/planner/timers/TimersCard.h"
#include "store/TimerStore.h"
#include "store/CountdownStore.h"
#include "store/DataFiles.h"
#include "store/ReminderStore.h"

#include "PageTestSupport.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace {

// Drives the reminder card with key and mouse events and checks both what its widgets show and
// what lands in the reminder and countdown stores. SetUp() fixes the time at 14:20 on 4 March 2025
// and makes the workspace folder. A test may then move the clock or write store files, and must do
// so before makeCard(), which builds the stores over that folder and the card over the stores. The
// accessors look inside that card, so they need makeCard() first. Where rows change, tests fetch
// them again from the card after settle() instead of keeping old row pointers.
class ReminderCardTest : public DataFolderTest
{
protected:
    // Makes no store or card yet, which leaves each test room to set another time or write the
    // JSON files that the stores start from.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        clock.set(berlin(2025, 3, 4, 14, 20)); // a Tuesday
        folder = path(QStringLiteral("Workspaces/Personal"));
        QDir().mkpath(folder);
    }

    // The card was built on references to both stores, so it has to go first, and the stores go
    // before the base's own teardown.
    void TearDown() override
    {
        card.reset();
        countdowns.reset();
        reminders.reset();
        DataFolderTest::TearDown();
    }

    // Call it once per test: a second call would replace the stores while the earlier card still
    // refers to them.
    ReminderCard &makeCard(QSize size = QSize(560, 320))
    {
        reminders = std::make_unique<ReminderStore>(SaveContext::command(), folder);
        countdowns = std::make_unique<CountdownStore>(SaveContext::command(), folder);
        card = std::make_unique<ReminderCard>(*reminders, *countdowns);
        // EXPECT rather than ASSERT, because ASSERT returns from the function without a value and
        // this one returns a reference.
        EXPECT_TRUE(showPage(*card, size));
        return *card;
    }

    // These look the widgets up by object name at each call, so renaming one in the card breaks
    // the tests here.
    QLineEdit *text() { return child<QLineEdit>(card.get(), "reminderText"); }
    QLineEdit *when() { return child<QLineEdit>(card.get(), "reminderWhen"); }
    ElidedLabel *preview() { return child<ElidedLabel>(card.get(), "reminderPreview"); }
    CapsuleButton *add() { return child<CapsuleButton>(card.get(), "reminderAdd"); }
    CapsuleButton *hourglass() { return child<CapsuleButton>(card.get(), "reminderCountdown"); }

    QString folder;
    std::unique_ptr<ReminderStore> reminders;
    std::unique_ptr<CountdownStore> countdowns;
    // Declared after the stores it refers to, so that member destruction would also drop it first.
    std::unique_ptr<ReminderCard> card;
};

// Follows one reminder from the first key to its row: the preview appears with the text, the time
// field shapes what is typed, and Return in the time field adds.
TEST_F(ReminderCardTest, TypedTextWithATypedTimePreviewsAndReturnAddsIt)
{
    makeCard();
    EXPECT_FALSE(preview()->isVisible());
    EXPECT_FALSE(add()->isVisible());

    QTest::keyClicks(text(), QStringLiteral("Call mum"));
    ASSERT_TRUE(preview()->isVisible());
    // An empty time field means the start of the next hour.
    EXPECT_EQ(preview()->text(), QStringLiteral("Today 15:00"));
    EXPECT_TRUE(add()->isEnabled());

    // Digits are shaped into a clock time key by key.
    QStringList shown;
    for (const QChar key : QStringLiteral("1830")) {
        QTest::keyClick(when(), key.toLatin1());
        shown.append(when()->text());
    }
    // The colon arrives together with the second digit, not with the third, so "18" is never shown
    // on the way.
    EXPECT_EQ(shown, (QStringList{"1", "18:", "18:3", "18:30"}));
    EXPECT_EQ(preview()->text(), QStringLiteral("Today 18:30"));
    EXPECT_EQ(hourglass()->toolTip(), QStringLiteral("Count down the days to Tue, 4 Mar instead"));

    // Pasted digits are shaped at once; deleting the colon again keeps it deleted.
    when()->clear();
    // insert() puts all four digits in as one edit, as a paste does, so the shaping cannot rely on
    // seeing them one by one.
    when()->insert(QStringLiteral("1830"));
    EXPECT_EQ(when()->text(), QStringLiteral("18:30"));
    // Backspace on "18:" leaves two digits, the very text that gains a colon when typed. Were it
    // added again here, nobody could delete past it.
    when()->setText(QStringLiteral("18:"));
    QTest::keyClick(when(), Qt::Key_Backspace);
    EXPECT_EQ(when()->text(), QStringLiteral("18"));
    when()->clear();
    QTest::keyClicks(when(), QStringLiteral("1830"));

    QTest::keyClick(when(), Qt::Key_Return);
    ASSERT_EQ(reminders->list().items().size(), 1);
    const Reminder added = reminders->list().items().first();
    EXPECT_EQ(added.title, QStringLiteral("Call mum"));
    EXPECT_EQ(added.dueAt, berlin(2025, 3, 4, 18, 30));
    // The reminder is in the list at once, while its write to disk is still to come.
    EXPECT_TRUE(reminders->list().hasPendingSave());
    // Both fields are emptied and the focus returns to the text, although Return was pressed in
    // the time field, so the next reminder can be typed straight away.
    EXPECT_EQ(text()->text(), QString());
    EXPECT_EQ(when()->text(), QString());
    EXPECT_EQ(card->focusedField(), ReminderCard::Field::text);

    settle();
    ASSERT_EQ(card->reminderRows().size(), 1);
    EXPECT_EQ(child<ElidedLabel>(card->reminderRows().first(), "reminderTitle")->text(), QStringLiteral("Call mum"));
    EXPECT_FALSE(child<QWidget>(card.get(), "remindersEmpty")->isVisible());
}

// Text alone would be enough to add, as an empty time has a default; a time that cannot be read
// must block adding instead of falling back to that default.
TEST_F(ReminderCardTest, AnUnreadableTimeKeepsBothFieldsAndAddsNothing)
{
    makeCard();
    QTest::keyClicks(text(), QStringLiteral("Water plants"));
    QTest::keyClicks(when(), QStringLiteral("someday"));
    EXPECT_EQ(preview()->text(), QStringLiteral("Time?"));
    EXPECT_FALSE(add()->isEnabled());
    EXPECT_FALSE(hourglass()->isEnabled());
    EXPECT_EQ(hourglass()->toolTip(), QStringLiteral("Type a date first"));

    // Both ways of adding are tried, the key and the disabled button, and neither may lose what
    // was typed.
    QTest::keyClick(text(), Qt::Key_Return);
    QTest::mouseClick(add(), Qt::LeftButton);
    EXPECT_TRUE(reminders->list().items().isEmpty());
    EXPECT_EQ(text()->text(), QStringLiteral("Water plants"));
    EXPECT_EQ(when()->text(), QStringLiteral("someday"));
}

// The empty time field's hint, drawn on black: the brightest grey of its words and of the ground
// around them, from the card as it renders.
struct HintInk
{
    // Both are grey levels from 0 to 255.
    int ground = 0;
    // Starts at the darkest level, so the scan can only raise it.
    int peak = 0;
};

// Renders the whole card, not the hint alone, so that any dimming applied by the widgets around
// the hint is in the pixels. The ground is read one pixel inside the hint's top left corner, which
// must therefore stay clear of its letters.
HintInk hintInk(QWidget &card, QWidget &hint)
{
    QImage image(card.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    card.render(&image);
    // The hint's position is relative to its parent, so it is mapped to the card, whose
    // coordinates match the image's pixels.
    const QRect area(hint.mapTo(&card, QPoint()), hint.size());
    HintInk ink;
    ink.ground = qGray(image.pixel(area.left() + 1, area.top() + 1));
    // QRect's bottom() and right() are the last row and column inside it, hence <=: an area 20
    // high from 5 ends at 24.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink.peak = std::max(ink.peak, qGray(image.pixel(x, y)));
    return ink;
}

// While nothing is typed the time row is dimmed, but the hint (the time a reminder would get)
// still shows at the faint text's white at 28 %, as it does once text is typed.
TEST_F(ReminderCardTest, TheTimeHintKeepsItsStrengthInTheDimmedRow)
{
    makeCard();
    auto *hint = child<QLabel>(card.get(), "reminderWhenHint");
    ASSERT_TRUE(hint->isVisible());
    const HintInk dimmed = hintInk(*card, *hint);
    QTest::keyClicks(text(), QStringLiteral("Call the bank"));
    ASSERT_TRUE(hint->isVisible());
    const HintInk full = hintInk(*card, *hint);
    // White at 28 % over the ground: a ground of 20 gives 20 + int(65.8) = 85, so a peak from 71
    // to 99 passes. The margin leaves room for the smoothing of thin letters.
    const int faint = dimmed.ground + int(0.28 * (255 - dimmed.ground));
    EXPECT_GE(dimmed.peak, faint - 14) << "ground " << dimmed.ground;
    EXPECT_LE(dimmed.peak, faint + 14);
    EXPECT_NEAR(dimmed.peak, full.peak, 8) << "as strong in the dimmed row as in the full one";
}

// Spaces count as no text: nothing is previewed, and Return adds nothing even though the field is
// not empty.
TEST_F(ReminderCardTest, BlankTextDimsTheTimeRowAndDisablesTheChips)
{
    makeCard();
    QTest::keyClicks(text(), QStringLiteral("   "));
    EXPECT_FALSE(preview()->isVisible());
    ASSERT_EQ(card->chips().size(), 3);
    // The chips stay in the list while they cannot be used, and their tooltip gives the reason.
    for (CapsuleButton *chip : card->chips()) {
        EXPECT_FALSE(chip->isEnabled()) << chip->label().toStdString();
        EXPECT_EQ(chip->toolTip(), QStringLiteral("Type what to remember first"));
    }
    QTest::keyClick(text(), Qt::Key_Return);
    EXPECT_TRUE(reminders->list().items().isEmpty());
}

// A chip brings its own time, so the unreadable "someday" that would stop Return does not stop it.
TEST_F(ReminderCardTest, AChipAddsAtItsTimeWhateverTheFieldHolds)
{
    // The odd 30 seconds show the rounding: an hour later is 11:15:30, which goes up to the next
    // whole minute, 11:16.
    clock.set(berlin(2025, 3, 4, 10, 15, 30));
    makeCard();
    QTest::keyClicks(text(), QStringLiteral("Stretch"));
    QTest::keyClicks(when(), QStringLiteral("someday"));
    auto *inAnHour = child<CapsuleButton>(card.get(), "chipIn1h");
    ASSERT_TRUE(inAnHour->isVisible());
    EXPECT_EQ(inAnHour->toolTip(), QStringLiteral("Remind me Today 11:16"));
    QTest::mouseClick(inAnHour, Qt::LeftButton);
    ASSERT_EQ(reminders->list().items().size(), 1);
    EXPECT_EQ(reminders->list().items().first().dueAt, berlin(2025, 3, 4, 11, 16));
    // The time field is emptied too, although its content was not used; otherwise "someday" would
    // be left for the next reminder.
    EXPECT_EQ(when()->text(), QString());

    QTest::keyClicks(text(), QStringLiteral("Dentist"));
    QTest::mouseClick(child<CapsuleButton>(card.get(), "chipTomorrow"), Qt::LeftButton);
    ASSERT_EQ(reminders->list().items().size(), 2);
    // Tomorrow means 09:00 on the next day, not 24 hours after 10:15.
    EXPECT_EQ(reminders->list().items().last().dueAt, berlin(2025, 3, 5, 9, 0));
}

TEST_F(ReminderCardTest, TonightLeavesAtSevenAndNarrowCardsShowFewerChips)
{
    // Exactly 19:00 is the first minute without the third chip; 18:59 below is the last one with
    // it.
    clock.set(berlin(2025, 3, 4, 19, 0));
    makeCard();
    QStringList titles;
    for (CapsuleButton *chip : card->chips())
        titles.append(chip->label());
    EXPECT_EQ(titles, (QStringList{"In 1h", "Tomorrow"}));

    clock.set(berlin(2025, 3, 4, 18, 59));
    QTest::keyClicks(text(), QStringLiteral("x")); // the card works the chips out again
    ASSERT_EQ(card->chips().size(), 3);
    // Chips that do not fit are hidden but remain in chips(), so the list's size does not tell how
    // many are on show.
    const auto visibleChips = [this] {
        int n = 0;
        for (CapsuleButton *chip : card->chips())
            n += chip->isVisible() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(visibleChips(), 3);
    card->resize(260, 320);
    settle();
    EXPECT_EQ(visibleChips(), 1);
    // Without text the input row shrinks, so the card can get narrower than the first chip.
    text()->clear();
    settle();
    card->resize(150, 320);
    settle();
    // A minimum size could keep the card wider than asked, so this makes sure it really is too
    // narrow before counting. With a first chip 50 wide the bound is 112 + 6 + 50 + 6 + 20 = 194.
    ASSERT_LT(card->width(), 112 + 6 + card->chips().first()->sizeHint().width() + 6 + 20);
    EXPECT_EQ(visibleChips(), 0);
}

// The hourglass makes a countdown in place of a reminder, so the reminder list has to stay empty.
TEST_F(ReminderCardTest, TheHourglassTurnsTheTextIntoADayCountdown)
{
    // At 23:40 the next full hour is midnight, which already belongs to 5 March. The empty time
    // field thus previews as tomorrow, and the countdown gets that date.
    clock.set(berlin(2025, 3, 4, 23, 40));
    makeCard();
    QTest::keyClicks(text(), QStringLiteral("Trip"));
    EXPECT_EQ(preview()->text(), QStringLiteral("Tomorrow 00:00"));
    QTest::mouseClick(hourglass(), Qt::LeftButton);
    EXPECT_TRUE(reminders->list().items().isEmpty());
    ASSERT_EQ(countdowns->list().items().size(), 1);
    EXPECT_EQ(countdowns->list().items().first().title, QStringLiteral("Trip"));
    EXPECT_EQ(countdowns->list().items().first().date, berlin(2025, 3, 5, 0, 0));
    EXPECT_EQ(text()->text(), QString());
    settle();
    ASSERT_EQ(card->countdownRows().size(), 1);
    EXPECT_EQ(child<ElidedLabel>(card->countdownRows().first(), "countdownDays")->text(), QStringLiteral("Tomorrow"));
}

// At 14:20 the first reminder is ten minutes late and the second still to come, so ticking the
// first changes both its state and its place.
TEST_F(ReminderCardTest, RowsTickAndRemoveUnderThePointer)
{
    writeFile("Workspaces/Personal/reminders.json",
              encodeRecordList(QList<Reminder>{{QUuid::createUuid(), "Late one", berlin(2025, 3, 4, 14, 10), false, {}},
                                               {QUuid::createUuid(), "Later", berlin(2025, 3, 4, 17, 0), false, {}}}));
    makeCard();
    ASSERT_EQ(card->reminderRows().size(), 2);
    ReminderRow *late = card->reminderRows().first();
    EXPECT_TRUE(late->isOverdue());

    QTest::mouseClick(child<QWidget>(late, "reminderDone"), Qt::LeftButton);
    settle();
    // The store keeps the ticked reminder first; it is the card that lists it after the open one.
    // That is why the store is read with first() and the rows below with last().
    const Reminder ticked = reminders->list().items().first();
    EXPECT_TRUE(ticked.isDone);
    EXPECT_EQ(ticked.doneAt, clock.now());
    // Done today, it stays listed (after the open one) and is no longer overdue.
    ASSERT_EQ(card->reminderRows().size(), 2);
    EXPECT_EQ(card->reminderRows().last()->reminder().id, ticked.id);
    EXPECT_FALSE(card->reminderRows().last()->isOverdue());

    // The open reminder has moved up to the first place. Its remove button shows only while the
    // pointer is over the row, so hover() has to come before the click.
    ReminderRow *later = card->reminderRows().first();
    auto *remove = child<QWidget>(later, "reminderRemove");
    EXPECT_FALSE(remove->isVisible());
    hover(later);
    ASSERT_TRUE(later->isHovering());
    ASSERT_TRUE(remove->isVisible());
    // It slid in under the pointer that ticked the other: it takes clicks once it has shown.
    clock.advance(SettledClicks::settleMs);
    QTest::mouseClick(remove, Qt::LeftButton);
    settle();
    ASSERT_EQ(reminders->list().items().size(), 1);
    EXPECT_EQ(reminders->list().items().first().title, QStringLiteral("Late one"));
    EXPECT_EQ(card->reminderRows().size(), 1);
}

// The file holds the countdowns out of order and one already past: the card leaves out "Gone" and
// puts "Today" before "Holiday".
TEST_F(ReminderCardTest, CountdownsStandAboveRemindersAndRemoveUnderThePointer)
{
    writeFile("Workspaces/Personal/countdowns.json",
              encodeRecordList(QList<Countdown>{{QUuid::createUuid(), "Gone", berlin(2025, 3, 3, 0, 0)},
                                                {QUuid::createUuid(), "Holiday", berlin(2025, 4, 10, 0, 0)},
                                                {QUuid::createUuid(), "Today", berlin(2025, 3, 4, 0, 0)}}));
    writeFile("Workspaces/Personal/reminders.json",
              encodeRecordList(QList<Reminder>{{QUuid::createUuid(), "Soon", berlin(2025, 3, 4, 15, 20), false, {}}}));
    makeCard();
    ASSERT_EQ(card->countdownRows().size(), 2);
    EXPECT_EQ(card->countdownRows()[0]->countdown().title, QStringLiteral("Today"));
    EXPECT_TRUE(card->countdownRows()[0]->isSoon());
    // From 4 March, 27 days remain in the month and 10 follow in April, which makes 37.
    EXPECT_EQ(child<ElidedLabel>(card->countdownRows()[1], "countdownDays")->text(), QStringLiteral("37 days"));
    EXPECT_FALSE(card->countdownRows()[1]->isSoon());
    ASSERT_EQ(card->reminderRows().size(), 1);
    // Positions are mapped to the card, since a row's own y counts only from its parent.
    EXPECT_LT(card->countdownRows()[1]->mapTo(card.get(), QPoint()).y(),
              card->reminderRows()[0]->mapTo(card.get(), QPoint()).y());

    CountdownRow *holiday = card->countdownRows()[1];
    hover(holiday);
    QTest::mouseClick(child<QWidget>(holiday, "countdownRemove"), Qt::LeftButton);
    settle();
    // "Gone" and "Today" are left in the store, though only "Today" has a row: a past countdown is
    // not shown, but not deleted either.
    EXPECT_EQ(countdowns->list().items().size(), 2);
    EXPECT_EQ(card->countdownRows().size(), 1);
}

// Covers the card with nothing in it: the empty note stands in for the list, and the time hint
// comes and goes with the time field's content.
TEST_F(ReminderCardTest, AnEmptyCardSaysSoAndTheBellFocusesTheText)
{
    makeCard();
    EXPECT_TRUE(child<QWidget>(card.get(), "remindersEmpty")->isVisible());
    EXPECT_FALSE(child<QWidget>(card.get(), "remindersList")->isVisible());

    // The empty time field shows the time a reminder would get, until something is typed.
    auto *hint = child<QLabel>(card.get(), "reminderWhenHint");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), QStringLiteral("15:00"));
    QTest::keyClicks(when(), QStringLiteral("fri"));
    EXPECT_FALSE(hint->isVisible());
    when()->clear();
    EXPECT_TRUE(hint->isVisible());

    auto *frame = child<InputFrame>(card.get(), "reminderInput");
    QTest::mouseClick(when(), Qt::LeftButton);
    EXPECT_EQ(card->focusedField(), ReminderCard::Field::when);
    // The frame does not count as focused while the time field has the focus, only once the text
    // has it.
    EXPECT_FALSE(frame->isFocused());
    // The bell takes no clicks of its own: a click there lands on the frame.
    QWidget *bell = child<QWidget>(card.get(), "reminderBell");
    // The click below is sent straight to the frame, so this attribute is what shows that a real
    // click on the bell would pass through to it.
    EXPECT_TRUE(bell->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::mouseClick(frame, Qt::LeftButton, {}, bell->geometry().center());
    EXPECT_EQ(card->focusedField(), ReminderCard::Field::text);
    EXPECT_TRUE(frame->isFocused());
}

// Hiding the card adds what Return would add: nothing while the time is unreadable, the reminder
// once it can be read.
TEST_F(ReminderCardTest, LeavingTheScreenKeepsAReadableReminder)
{
    makeCard();
    QTest::keyClicks(text(), QStringLiteral("Unreadable"));
    QTest::keyClicks(when(), QStringLiteral("someday"));
    card->hide();
    EXPECT_TRUE(reminders->list().items().isEmpty());

    card->show();
    // Only the time is typed again. The title checked below is the one from before the first hide,
    // so the text has to survive it.
    when()->clear();
    QTest::keyClicks(when(), QStringLiteral("17:45"));
    card->hide();
    ASSERT_EQ(reminders->list().items().size(), 1);
    EXPECT_EQ(reminders->list().items().first().title, QStringLiteral("Unreadable"));
    EXPECT_EQ(reminders->list().items().first().dueAt, berlin(2025, 3, 4, 17, 45));
}

TEST_F(ReminderCardTest, OnHomeTheDueTimeStandsUnderTheTitle)
{
    writeFile("Workspaces/Personal/reminders.json",
              encodeRecordList(QList<Reminder>{{QUuid::createUuid(), "Pick up parcel", berlin(2025, 3, 4, 17, 0), false, {}}}));
    makeCard();
    // Asks the card for its row at each call, because switching to narrow may replace the rows.
    // The title's bottom() is its last pixel row, so a due time that follows directly passes.
    const auto dueBelowTitle = [this] {
        QWidget *row = card->reminderRows().first();
        const QWidget *title = child<QWidget>(row, "reminderTitle");
        const QWidget *due = child<QWidget>(row, "reminderDue");
        return due->geometry().top() >= title->geometry().bottom();
    };
    EXPECT_FALSE(dueBelowTitle());
    card->setNarrow(true);
    settle();
    ASSERT_EQ(card->reminderRows().size(), 1);
    EXPECT_TRUE(dueBelowTitle());
}

// The page makes its own reminder card, so makeCard() is not used and the card member stays null.
// The accessors above cannot serve here, hence the lookups through the page.
TEST_F(ReminderCardTest, ThePageSetsTheTimersCardBesideTheReminderCard)
{
    reminders = std::make_unique<ReminderStore>(SaveContext::command(), folder);
    countdowns = std::make_unique<CountdownStore>(SaveContext::command(), folder);
    TimerStore timers(SaveContext::command(), dataDir());
    // Declared after the timer store and local to the test, so it is gone before any of the stores
    // it was given.
    RemindersView page(*reminders, *countdowns, timers, nullptr);
    ASSERT_TRUE(showPage(page, QSize(700, 300)));
    ASSERT_NE(page.timersCard(), nullptr);
    EXPECT_EQ(page.timersCard()->width(), RemindersView::timersWidth);
    // right() is the card's last column: a card 440 wide at x 0 ends at 439, so the timers card
    // must start at 449 or later.
    EXPECT_GE(page.timersCard()->x(), page.reminderCard()->geometry().right() + 10);

    // A narrower panel shrinks only the reminder card.
    const int wide = page.reminderCard()->width();
    page.resize(600, 300);
    settle();
    EXPECT_EQ(page.timersCard()->width(), RemindersView::timersWidth);
    EXPECT_LT(page.reminderCard()->width(), wide);

    // Typing in the page's card reaches this workspace's reminders.
    QTest::keyClicks(page.reminderCard()->findChild<QLineEdit *>(QStringLiteral("reminderText")), QStringLiteral("Tea"));
    QTest::keyClick(page.reminderCard()->findChild<QLineEdit *>(QStringLiteral("reminderText")), Qt::Key_Return);
    EXPECT_EQ(reminders->list().items().size(), 1);
}

} // namespace
