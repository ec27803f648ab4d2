/*
 * Checks the card that starts, lists, pauses and removes countdown timers and also controls the
 * focus loop. Typed text becomes a timer in the store, and the rows are then built from the store,
 * so a timer started elsewhere appears in the same way. The store changes within the click or key
 * press, while the rows follow when events are processed; that is why settle stands before checks
 * on rows but not before checks on the store. Time moves only with the test clock. The last test
 * counts running animations, since none may run for a hidden card or when nothing counts down.
 */
#include "look/Theme.h"
#include "planner/timers/BreakTimer.h"
#include "planner/timers/FocusLoop.h"
#include "ui/controls/FrameTicker.h"
#include "ui/planner/timers/TimersCard.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/RowCard.h"
#include "platform/Defaults.h"
#include "store/TimerStore.h"

#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class TimersCardTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The last test switches the wave off; removing the setting gives each test the default
        // again, whatever ran before.
        Defaults::standard().remove(QStringLiteral("timerWave"));
        store = std::make_unique<TimerStore>(SaveContext::command(), dataDir());
        breaks = std::make_unique<BreakTimer>();
        loop = std::make_unique<FocusLoop>(*store, *breaks);
    }

    void TearDown() override
    {
        // Taken down in reverse order of building: the card uses the loop and the store, and the
        // loop uses the store and the breaks.
        card.reset();
        loop.reset();
        breaks.reset();
        store.reset();
        DataFolderTest::TearDown();
    }

    // The default width is enough for all quick buttons; narrower cards hide some of them.
    TimersCard &show(int width = 262, int height = 320)
    {
        card = std::make_unique<TimersCard>(*store, loop.get());
        card->resize(width, height);
        card->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(card.get()));
        return *card;
    }

    // Searches the whole card unless a widget is given. The rows share object names, so a part of
    // a particular row must be looked up with that row. Gives null if nothing matches.
    template<class T = QWidget>
    T *child(const char *name, QWidget *in = nullptr) const
    {
        return (in ? in : card.get())->findChild<T *>(QString::fromLatin1(name));
    }

    QList<RowCard *> rows() const { return card->findChildren<RowCard *>(QStringLiteral("timerRow")); }
    QString rowTitle(RowCard *row) const { return row->findChild<ElidedLabel *>()->text(); }
    // The time is read from the accessible name, where the widget gives it as text.
    QString rowTime(RowCard *row) const { return child("timerTime", row)->accessibleName(); }
    QLineEdit *nameField() const { return child<QLineEdit>("timerName"); }
    QLineEdit *lengthField() const { return child<QLineEdit>("timerLength"); }
    void settle() { QApplication::processEvents(); }

    std::unique_ptr<TimerStore> store;
    std::unique_ptr<BreakTimer> breaks;
    std::unique_ptr<FocusLoop> loop;
    std::unique_ptr<TimersCard> card;
};

TEST_F(TimersCardTest, AddANamedTimerPauseResumeAndRemoveIt)
{
    show();
    EXPECT_TRUE(child("noTimers")->isVisible());

    QTest::keyClicks(nameField(), QStringLiteral("Tea"));
    // A number after the hours counts as minutes: 1 hour and 30 minutes make 5400 seconds.
    QTest::keyClicks(lengthField(), QStringLiteral("1h30"));
    QTest::keyClick(lengthField(), Qt::Key_Return);
    ASSERT_EQ(store->items().size(), 1);
    const CountdownTimer tea = store->items().first();
    EXPECT_EQ(tea.title, "Tea");
    EXPECT_EQ(tea.duration, 5400);
    EXPECT_TRUE(nameField()->text().isEmpty());
    EXPECT_TRUE(lengthField()->text().isEmpty());
    settle();
    EXPECT_FALSE(child("noTimers")->isVisible());
    ASSERT_EQ(rows().size(), 1);
    RowCard *row = rows().first();
    EXPECT_EQ(rowTitle(row), "Tea");
    EXPECT_EQ(rowTime(row), "1:30:00");

    clock.advance(60 * 1000);
    auto *toggle = child<QAbstractButton>("pauseTimer", row);
    EXPECT_EQ(toggle->toolTip(), "Pause");
    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_FALSE(store->items().first().isRunning());
    // One minute of the 5400 seconds has run: 5340 are left and are stored with the paused timer.
    EXPECT_EQ(store->items().first().remaining, 5340);
    settle();
    // The row has to be kept, since toggle, found in it before, is used again below.
    EXPECT_EQ(rows().first(), row) << "the same row, refreshed";
    EXPECT_EQ(toggle->toolTip(), "Resume");
    clock.advance(10 * 60 * 1000);
    // Asks for a repaint, so that the time read next is from after the ten minutes and not left
    // over from before.
    card->update();
    settle();
    EXPECT_EQ(rowTime(row), "1:29:00") << "paused: the time stands";

    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(store->items().first().isRunning());
    // The end is counted anew from the moment of resuming, so the ten paused minutes cost nothing.
    EXPECT_EQ(*store->items().first().endsAt, clock.now().addSecs(5340));
    EXPECT_EQ(toggle->toolTip(), "Pause");

    // The stop button shows only while the pointer is over the row.
    auto *remove = child<QAbstractButton>("removeTimer", row);
    EXPECT_FALSE(remove->isVisible());
    QTest::mouseMove(row, row->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return remove->isVisible(); }, 2000));
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_TRUE(store->items().isEmpty());
    settle();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(child("noTimers")->isVisible());
}

TEST_F(TimersCardTest, ReturnInTheNameFieldMovesOnUntilTheLengthReads)
{
    show();
    // A widget gets the keyboard focus only in an active window, and this test is about where the
    // focus goes.
    card->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(card.get()));
    nameField()->setFocus();
    QTest::keyClicks(nameField(), QStringLiteral("Tea"));
    QTest::keyClick(nameField(), Qt::Key_Return);
    EXPECT_TRUE(store->items().isEmpty());
    // The length is still empty and does not read, so Return moves to it instead of starting a
    // timer.
    EXPECT_EQ(card->focusedField(), TimersCard::Field::length);
    EXPECT_EQ(card->name(), "Tea");

    QTest::keyClicks(lengthField(), QStringLiteral("90s"));
    nameField()->setFocus();
    QTest::keyClick(nameField(), Qt::Key_Return);
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items().first().duration, 90);
    // Once the timer has started, neither field keeps the focus.
    EXPECT_FALSE(card->focusedField());
}

TEST_F(TimersCardTest, QuickButtonsIgnoreTheTypedLengthAndClearIt)
{
    show();
    QTest::keyClicks(lengthField(), QStringLiteral("1:30"));
    QTest::mouseClick(child<QAbstractButton>("quick15"), Qt::LeftButton);
    ASSERT_EQ(store->items().size(), 1);
    // The button's 15 minutes, not the typed "1:30".
    EXPECT_EQ(store->items().first().duration, 900);
    EXPECT_EQ(store->items().first().title, "");
    EXPECT_TRUE(lengthField()->text().isEmpty());
    settle();
    // The store keeps the empty title; the row puts a general word in its place.
    EXPECT_EQ(rowTitle(rows().first()), "Timer");
    EXPECT_EQ(child<QAbstractButton>("quick5")->toolTip(), "Start a 5 minute timer");
}

TEST_F(TimersCardTest, StartIsOnlyOfferedForALengthThatReads)
{
    show();
    auto *start = child<QAbstractButton>("startTimer");
    struct Case
    {
        QString typed;
        bool enabled;
    };
    // A decimal comma needs a unit: "1,5" does not read, "1,5h" does. "8761h" is one hour more
    // than 365 days and is refused, while "0" reads and enables the button.
    const Case cases[] = {{"", false}, {"soon", false}, {"1,5", false}, {"1,5h", true}, {"inf", false},
                          {"8761h", false}, {"0", true}};
    for (const Case &c : cases) {
        lengthField()->setText(c.typed);
        EXPECT_EQ(start->isEnabled(), c.enabled) << c.typed.toStdString();
    }
    // "0" reads but is too short: nothing starts, and the fields are cleared all the same.
    QTest::keyClicks(nameField(), QStringLiteral("Egg"));
    // The length field still holds "0", the last case of the loop.
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_TRUE(nameField()->text().isEmpty());
    EXPECT_TRUE(lengthField()->text().isEmpty());

    lengthField()->setText(QStringLiteral("8761h"));
    QTest::keyClick(lengthField(), Qt::Key_Return);
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_EQ(lengthField()->text(), "8761h") << "a length the store would refuse is kept for mending";
}

TEST_F(TimersCardTest, NarrowCardsOfferOnlyFiveAndFifteen)
{
    show(262);
    EXPECT_TRUE(child("quick30")->isVisible());
    // Going from 262 to 200 pixels must hide the 30 minute button at once, without building the
    // card again.
    card->resize(200, 320);
    settle();
    EXPECT_FALSE(child("quick30")->isVisible());
    EXPECT_TRUE(child("quick15")->isVisible());
}

TEST_F(TimersCardTest, FocusControlStartsAndStopsTheLoop)
{
    show();
    auto *toggle = child<QAbstractButton>("focusToggle");
    auto *text = child<ElidedLabel>("focusText");
    EXPECT_EQ(text->text(), "Focus \u00B7 25 min + a break");
    EXPECT_EQ(toggle->text(), "Start");
    // In a card as narrow as Home's third column the line is shortened after a word, marked,
    // and drawn whole in its place; no letter is cut.
    card->resize(200, card->height());
    settle();
    const QString shown = text->shownText();
    EXPECT_TRUE(shown == text->text() || shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Measured in the font in which the line is expected to be drawn. The extra pixel allows for
    // the fraction lost in the label's whole-number width.
    EXPECT_LE(QFontMetricsF(Theme::font(11.5, QFont::Medium)).horizontalAdvance(shown), text->width() + 1);
    EXPECT_LE(text->geometry().right(), toggle->geometry().left()) << "beside the button, not under it";

    QTest::mouseClick(toggle, Qt::LeftButton);
    // Rounds count from 1; 0 means that the loop is stopped.
    EXPECT_EQ(loop->round(), 1);
    EXPECT_EQ(text->text(), "Focus \u00B7 1 of 4");
    EXPECT_EQ(toggle->text(), "Stop");
    settle();
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rowTitle(rows().first()), "Focus \u00B7 1 of 4");

    // Tells the loop that its own timer has ended, without waiting 25 minutes. The break belongs
    // to the same round, so the text stays at 1 of 4.
    loop->timerFinished(*loop->timerID());
    EXPECT_EQ(text->text(), "Focus \u00B7 1 of 4 \u00B7 break");

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(loop->round(), 0);
    // Stopping during the break ends the break as well, not just the loop.
    EXPECT_FALSE(breaks->isOnBreak());
    EXPECT_EQ(text->text(), "Focus \u00B7 25 min + a break");
}

TEST_F(TimersCardTest, TimersFromElsewhereAppearAndAnimateOnlyWhileShown)
{
    show();
    store->start(QStringLiteral("Bread"), 600);
    // start gives back the new timer's id, which is needed to pause it.
    const auto paused = store->start(QStringLiteral("Tea"), 300);
    store->togglePause(*paused);
    settle();
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rowTitle(rows().at(0)), "Bread");
    EXPECT_EQ(rowTitle(rows().at(1)), "Tea");
    QColor amberEdge = Theme::accent();
    amberEdge.setAlphaF(0.35f);
    EXPECT_EQ(rows().at(0)->border(), amberEdge) << "running: the wave's amber edge";
    EXPECT_EQ(rows().at(1)->border(), Theme::hairline());

    // Counts the tickers at work anywhere in the card; a bool adds 0 or 1.
    auto ticking = [&] {
        int n = 0;
        for (const FrameTicker *ticker : card->findChildren<FrameTicker *>())
            n += ticker->isTicking();
        return n;
    };
    EXPECT_EQ(ticking(), 2) << "the running row's wave and the card's count";
    card->hide();
    EXPECT_EQ(ticking(), 0) << "nothing runs for a hidden card";
    card->show();
    // Showing the card again must start the same two tickers, and the paused row still adds none.
    EXPECT_EQ(ticking(), 2);

    Defaults::standard().setBoolean(QStringLiteral("timerWave"), false);
    clock.advance(1000);
    // The rows are fetched again at every try, so the check holds even if they are replaced while
    // waiting.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows().at(0)->border() == Theme::hairline(); }, 3000))
        << "wave off: the ordinary edge";
    // The wave has stopped, but "Bread" still runs, so the card goes on counting.
    EXPECT_EQ(ticking(), 1);

    // Pauses "Bread", the first in the list; "Tea" has been paused from the start.
    store->togglePause(store->items().first().id);
    settle();
    EXPECT_EQ(ticking(), 0) << "nothing counts down";
}

} // namespace
