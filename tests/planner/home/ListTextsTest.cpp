#include "store/LocaleDates.h"
#include "planner/home/CopyListText.h"
#include "planner/home/WeekTexts.h"
#include "store/Json.h"
#include "store/RoutineStore.h"
#include "store/TodoStore.h"

#include "TestEnvironment.h"

#include <QDir>

namespace {

// Reads the fields as wall-clock time in the zone of the test process and returns that instant in
// UTC, so the local day stays the one written in the test.
QDateTime local(int y, int m, int d, int h = 12, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min)).toUTC();
}

class ListTextsTest : public DataFolderTest
{
protected:
    QString folder() const { return path(QStringLiteral("Workspaces/Personal")); }
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // mkpath also creates the missing Workspaces parent, so the stores start on a folder that
        // exists.
        QDir().mkpath(folder());
    }
};

TEST(CopyListText, TitleThenOneBoxedLinePerItem)
{
    struct Case
    {
        const char *what;
        QString title;
        QList<CopyListEntry> items;
        QString expected;
    };
    const Case cases[] = {
        {"no items: the title alone, no line feed", "This Week", {}, "This Week"},
        {"done and open boxes", "Week 2", {{"Buy milk", true}, {"Call mum", false}},
         QString::fromUtf8("Week 2\n\u2611 Buy milk\n\u2610 Call mum")},
        {"line feeds inside titles stay", "A", {{"two\nlines", false}}, QString::fromUtf8("A\n\u2610 two\nlines")},
        {"an empty title still leads", "", {{"x", true}}, QString::fromUtf8("\n\u2611 x")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(copyListText(c.title, c.items), c.expected) << c.what;
}

TEST_F(ListTextsTest, WeekRangeEndsOnTheLastDayNotTheNextMidnight)
{
    // Monday 00:00 to the next Monday 00:00 reads up to Sunday.
    const QDate monday(2025, 3, 3);
    // The interval's end is exclusive. startOfDay() is asked for each day instead of adding hours,
    // because a local day can be 23 or 25 hours long.
    const DateInterval week{monday.startOfDay().toUTC(), monday.addDays(7).startOfDay().toUTC()};
    EXPECT_EQ(weekRangeText(week), dayRangeText(monday, monday.addDays(6)));
    EXPECT_NE(weekRangeText(week), dayRangeText(monday, monday.addDays(7)));
    // A week across two months names both.
    const QDate lastMonday(2025, 3, 31);
    const QString across
        = weekRangeText({lastMonday.startOfDay().toUTC(), lastMonday.addDays(7).startOfDay().toUTC()});
    // The interval ends at midnight on 7 April, so the last day named is 6 April.
    EXPECT_EQ(across, dayRangeText(lastMonday, QDate(2025, 4, 6)));
    EXPECT_TRUE(weekRangeText({}).isEmpty());
}

TEST_F(ListTextsTest, TodoCopyTextListsTheVisibleToDosUnderTheWeek)
{
    clock.set(local(2025, 3, 4, 10));
    TodoStore todos(SaveContext::command(), folder());
    todos.add("Call the bank");
    todos.add("Buy stamps");
    todos.add("Old thing");
    const QList<TodoItem> items = todos.items();
    // Ticked before the list is read again below: setItems gets the whole edited list, and a copy
    // taken earlier would still hold this to-do as open.
    todos.toggleDone(items.at(1).id);
    // Done last week: archived, not copied.
    QList<TodoItem> edited = todos.items();
    edited[2].isDone = true;
    edited[2].doneAt = local(2025, 2, 20);
    todos.setItems(edited);

    // The range comes from the store's own week, so the check does not depend on how dates are
    // spelled; the boxes and their order are compared literally.
    EXPECT_EQ(todoWeekCopyText(todos), QStringLiteral("This Week \u00B7 ") + weekRangeText(todos.thisWeek())
                                           + QString::fromUtf8("\n\u2610 Call the bank\n\u2611 Buy stamps"));
}

TEST_F(ListTextsTest, WeekRoutinesTakeTheCurrentColumnDueThisMonth)
{
    RoutineStore routines(SaveContext::command(), folder());
    const QUuid water = *routines.add("Water plants", 4);
    const QUuid taxes = *routines.add("Quarterly taxes", 4);
    // Limits this routine to January, April, July and October. The others get no months and are
    // due in every month, so October lists three in week 4 and February two.
    routines.setMonths(taxes, QList<int>{1, 4, 7, 10});
    const QUuid bills = *routines.add("Pay bills", 4);
    routines.add("Backup", 1);

    struct Case
    {
        QDate day;
        QString label;
        QStringList due;
    };
    // Week 4 runs from the 22nd to the end of the month, so its label ends on 31 in October and 28
    // in February. The 7th and the 8th sit on either side of the border between weeks 1 and 2.
    const Case cases[] = {
        {QDate(2025, 10, 31), QString::fromUtf8("Week 4 \u00B7 22\u201331"), {"Water plants", "Quarterly taxes", "Pay bills"}},
        {QDate(2025, 2, 22), QString::fromUtf8("Week 4 \u00B7 22\u201328"), {"Water plants", "Pay bills"}},
        {QDate(2025, 2, 7), QString::fromUtf8("Week 1 \u00B7 1\u20137"), {"Backup"}},
        {QDate(2025, 2, 8), QString::fromUtf8("Week 2 \u00B7 8\u201314"), {}},
    };
    for (const Case &c : cases) {
        clock.set(QDateTime(c.day, QTime(9, 0)).toUTC());
        const WeekRoutines week = weekRoutines(routines);
        EXPECT_EQ(week.label, c.label) << c.day.toString().toStdString();
        QStringList due;
        for (const RoutineItem &r : week.due)
            due.append(r.title);
        EXPECT_EQ(due, c.due) << c.day.toString().toStdString();
    }

    // The loop left the clock in February. It goes back to October first, because the ticks below
    // count for the month they are made in.
    clock.set(QDateTime(QDate(2025, 10, 31), QTime(9, 0)).toUTC());
    routines.toggleDone(bills);
    routines.toggleDone(water);
    WeekRoutines week = weekRoutines(routines);
    EXPECT_EQ(week.doneCount, 2);
    // Pay bills was ticked before Water plants, yet the lines keep the order in which the routines
    // were added.
    EXPECT_EQ(week.copyText(), QString::fromUtf8("Routines \u00B7 Week 4 \u00B7 22\u201331\n\u2611 Water plants\n"
                                                 "\u2610 Quarterly taxes\n\u2611 Pay bills"));
    // Next month nothing counts as done any more.
    clock.set(QDateTime(QDate(2025, 11, 24), QTime(9, 0)).toUTC());
    week = weekRoutines(routines);
    EXPECT_EQ(week.doneCount, 0);
    // November is not among the months of the taxes, which leaves the plants and the bills.
    EXPECT_EQ(week.due.size(), 2);
}

} // namespace
