/*
 * Puts the Home cards and some of the controls they share on screen, feeds them clicks, store
 * changes and clock steps, and reads back texts, colours, positions and the clipboard. Time moves
 * only when a test sets or advances the fixture's clock, so delays and minute ticks pass without
 * waiting. The card tests set that clock first, then build the model, fill the current workspace's
 * stores and create the card on them. The button, layout and truncation checks need no model.
 */
#include "look/Theme.h"
#include "ui/controls/CopyListButton.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/planner/home/DayCard.h"
#include "ui/controls/FlowLayout.h"
#include "ui/controls/TruncationProbe.h"
#include "ui/planner/home/WeekRoutinesCard.h"
#include "store/Json.h"
#include "store/WorkspaceData.h"

#include "AppModelFixture.h"
#include "HomeWidgetSupport.h"

#include <QClipboard>
#include <QLabel>

namespace {

class CardsTest : public AppModelTest
{
protected:
    // Dereferences the model, so makeModel() has to run first.
    WorkspaceData &space() { return *model->currentSpace(); }
};

TEST_F(CardsTest, TheCopyButtonShowsCopiedForOnePointFourSecondsAfterTheFirstClick)
{
    int calls = 0;
    CopyListButton button("Copy this week's to-dos", [&] {
        ++calls;
        return QStringLiteral("Week 2\n\u2611 Buy milk");
    });
    showAt(button, {20, 18});
    EXPECT_EQ(button.toolTip(), "Copy this week's to-dos");
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(calls, 1) << "the text is made at the click";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Week 2\n\u2611 Buy milk"));
    EXPECT_TRUE(button.copied());
    EXPECT_EQ(button.toolTip(), "Copied");

    clock.advance(1000);
    QTest::mouseClick(&button, Qt::LeftButton);
    // The first click was at 0 ms and the second at 1000, so this reaches 1400 and the first reset
    // runs, although the second click is only 400 ms old. Another 1000 reaches 2400, 1.4 seconds
    // after the second click, and no timer may be left by then.
    clock.advance(400);
    EXPECT_FALSE(button.copied()) << "the first click's reset is not cancelled by the second";
    EXPECT_EQ(button.toolTip(), "Copy this week's to-dos");
    clock.advance(1000);
    EXPECT_FALSE(button.copied());
    EXPECT_EQ(clock.pendingCount(), 0);

    CopyListButton empty("Copy", [] { return QString(); });
    showAt(empty, {20, 18});
    // Old text goes in first, so an empty clipboard afterwards can only come from the button's own
    // write.
    QGuiApplication::clipboard()->setText("old");
    QTest::mouseClick(&empty, Qt::LeftButton);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "an empty text is still written";
}

TEST_F(CardsTest, WeekRoutinesTickForTheMonthAndCount)
{
    clock.set(QDateTime(QDate(2025, 10, 9), QTime(9, 0)).toUTC()); // week 2
    makeModel();
    RoutineStore &routines = space().routines();
    const QUuid plants = *routines.add("Water plants", 2);
    routines.add("Pay bills", 2);
    const QUuid taxes = *routines.add("Quarterly taxes", 2);
    // October is month 10 and not in this list, so the taxes stay off the card although they
    // belong to week 2. "Backup" is left out by its week, which leaves two rows.
    routines.setMonths(taxes, QList<int>{1, 4, 7});
    routines.add("Backup", 3);

    WeekRoutinesCard card(routines);
    showAt(card, {280, 220});
    EXPECT_EQ(child<ElidedLabel>(&card, "routinesWeek")->text(), QString::fromUtf8("Week 2 \u00B7 8\u201314"));
    ASSERT_EQ(card.rows().size(), 2) << "due this month, in this week's column";
    // This pointer is used until late in the test, so the card has to update the label in place
    // and not replace it.
    auto *count = child<QLabel>(&card, "routinesCount");
    EXPECT_EQ(count->text(), "0/2");

    QTest::mouseClick(card.rows().at(0)->findChild<QWidget *>("routineTick"), Qt::LeftButton);
    settle();
    // A tick is stored under its year and month, so October's tick says nothing about another
    // month.
    EXPECT_TRUE(routines.list().items().at(0).doneMonths.contains("2025-10"));
    EXPECT_EQ(count->text(), "1/2");
    EXPECT_TRUE(card.rows().at(0)->isDone());
    QTest::mouseClick(card.rows().at(1)->findChild<QWidget *>("routineTick"), Qt::LeftButton);
    settle();
    EXPECT_EQ(count->text(), "2/2");
    EXPECT_EQ(count->palette().color(QPalette::WindowText), Theme::green());
    QTest::mouseClick(child(&card, "copyList"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf8("Routines \u00B7 Week 2 \u00B7 8\u201314\n\u2611 Water plants\n\u2611 Pay bills"));
    routines.toggleDone(plants);
    settle();
    EXPECT_EQ(count->palette().color(QPalette::WindowText), Theme::secondaryText());

    // In week 3 only the backup is due; with nothing due the card says so.
    clock.set(QDateTime(QDate(2025, 10, 16), QTime(9, 0)).toUTC());
    // Weeks go by the day of the month: 8 to 14 is week 2, so the 16th is in week 3 and the 23rd
    // in week 4, which has no routine. refresh() makes the card read the newly set clock.
    card.refresh();
    EXPECT_EQ(card.rows().size(), 1);
    clock.set(QDateTime(QDate(2025, 10, 23), QTime(9, 0)).toUTC());
    card.refresh();
    EXPECT_TRUE(child(&card, "noRoutines")->isVisible());
    EXPECT_FALSE(child(&card, "routinesCount")->isVisible());
    EXPECT_FALSE(child(&card, "copyList")->isVisible());
}

TEST_F(CardsTest, TheTodayCardKeepsItsClockWithoutACalendar)
{
    // Starting half a minute past 10:00 puts the reminder at 10:01:30, between two ticks: at
    // 10:01:00 it is still ahead, at 10:02:00 it is 30 seconds late.
    const QDateTime start = QDateTime(QDate(2025, 3, 4), QTime(10, 0, 30)).toUTC();
    clock.set(start);
    makeModel();
    space().reminders().add("Call the plumber", start.addSecs(60));
    space().todos().add("Open one");

    DayCard card(*model);
    showAt(card, {280, 200});
    ASSERT_EQ(card.lines().size(), 2);
    EXPECT_FALSE(card.lines().at(0).urgent);
    EXPECT_EQ(card.lines().at(1).text, "1 open to-do");

    // Nothing in the stores changes; the card reads the clock at the next minutes.
    clock.advance(30 * 1000);
    EXPECT_EQ(card.builtAt(), start.addSecs(30)) << "on the full minute";
    EXPECT_FALSE(card.lines().at(0).urgent);
    clock.advance(60 * 1000);
    EXPECT_TRUE(card.lines().at(0).urgent) << "overdue now, in amber";
    EXPECT_EQ(card.lines().at(0).detail, shortTimeText(start.addSecs(60)));

    // Past midnight the header shows the new day, and yesterday's reminder reads "Overdue".
    clock.set(clock.now().addSecs(14 * 3600));
    // The jump of 14 hours leads from 10:02 to 00:02 on 5 March, and this further minute lets a
    // tick run on the new day.
    clock.advance(60 * 1000);
    EXPECT_EQ(child<ElidedLabel>(&card, "dayDate")->text(), dayHeaderText(clock.now()));
    EXPECT_EQ(card.lines().at(0).detail, QStringLiteral("Overdue"));

    // Hidden, it does not tick.
    card.hide();
    const QDateTime hiddenAt = card.builtAt();
    clock.advance(5 * 60 * 1000);
    EXPECT_EQ(card.builtAt(), hiddenAt);
    card.show();
    EXPECT_EQ(card.builtAt(), clock.now());

    // It follows the stores and the features at once.
    space().todos().add("Open two");
    // No settle() and no clock step come before this check, so the card has to rebuild within the
    // add() call itself.
    EXPECT_EQ(card.lines().last().text, "2 open to-dos");
    model->setFeature(Feature::todos, false);
    model->setFeature(Feature::reminders, false);
    EXPECT_TRUE(card.lines().isEmpty());
    EXPECT_TRUE(child(&card, "noDayLines")->isVisible());
    EXPECT_EQ(child<QLabel>(&card, "noDayLines")->text(), "Nothing else today");
}

TEST_F(CardsTest, FlowLayoutWrapsChipsAndTheProbeFollowsTheWidth)
{
    QWidget holder;
    auto *flow = new FlowLayout(8, &holder);
    QList<QWidget *> chips;
    for (int i = 0; i < 3; ++i) {
        auto *chip = new QWidget;
        chip->setFixedSize(100, 30);
        flow->addWidget(chip);
        chips.append(chip);
    }
    // Two chips and a gap take 208 of the 300 pixels; the third would end at 316, so it wraps to y
    // = 30 + 8 = 38 and the height is 38 + 30 = 68. At 400 pixels all three fit in one row.
    showAt(holder, {300, 100});
    EXPECT_EQ(chips.at(1)->geometry(), QRect(108, 0, 100, 30));
    EXPECT_EQ(chips.at(2)->geometry(), QRect(0, 38, 100, 30));
    EXPECT_EQ(flow->heightForWidth(300), 68);
    holder.resize(400, 100);
    settle();
    EXPECT_EQ(chips.at(2)->geometry(), QRect(216, 0, 100, 30)) << "wider, fewer rows";

    // Declared before the probe, whose callback writes to it by reference, so it is destroyed
    // after the probe.
    QList<bool> reports;
    TruncationProbe probe([&](bool truncated) { reports.append(truncated); });
    const QFont font = Theme::font(13);
    const qreal line = QFontMetricsF(font).height();
    const QString title = QStringLiteral("Renew the passport before the summer trip");
    probe.measure(title, font, {1000, line});
    probe.measure(title, font, {1000, line});
    EXPECT_TRUE(reports.isEmpty()) << "fits, and nothing is written while nothing changes";
    probe.measure(title, font, {80, line});
    probe.measure(title, font, {1000, line});
    // Only changes are reported: the probe starts as not truncated, so the two wide measures are
    // silent, 80 pixels gives true and the return to 1000 gives false.
    EXPECT_EQ(reports, (QList<bool>{true, false}));
    probe.measure(QString(), font, {10, line});
    EXPECT_FALSE(probe.isTruncated()) << "an empty text is never cut";
}

} // namespace
