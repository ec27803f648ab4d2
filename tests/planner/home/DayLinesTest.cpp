/*
 * Checks the short list of lines that sums up a day: meetings, reminders, countdowns, routines and
 * to-dos. Each test fills a plain set of sources, passes it with an explicit time to one function,
 * and compares the lines that come back. The usual start is every needed feature on with no data,
 * so a test adds just what it is about. Since the current time is an argument, the clock plays no
 * part in choosing the cases.
 */
#include "planner/home/DayLines.h"

#include "store/Json.h"

#include "TestEnvironment.h"

namespace {

QUuid uuid(int n)
{
    // The number is written in decimal and padded with zeros to the twelve digits of the last
    // group, so uuid(7) ends in 000000000007. Fixed ids let a test spell out the line ids it
    // expects.
    return QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Local time on the test's fixed time zone.
QDateTime at(int d, int h, int m = 0, int month = 3)
{
    // The month comes last in the parameters so that most calls can leave it out and mean March
    // 2025.
    return QDateTime(QDate(2025, month, d), QTime(h, m)).toUTC();
}

Reminder reminder(int n, const QString &title, const QDateTime &due, bool done = false)
{
    // A done reminder takes its due time as its done time; an open one has none.
    return Reminder{uuid(n), title, due, done, done ? std::optional<QDateTime>(due) : std::nullopt};
}

Countdown countdown(int n, const QString &title, int daysAhead, const QDateTime &now)
{
    // Days are added to the local date and not as spans of 24 hours. With daysAhead 0 the target
    // is this morning's midnight, already past at 10:00, and it must still read as today.
    return Countdown{uuid(n), title, now.toLocalTime().date().addDays(daysAhead).startOfDay().toUTC()};
}

QStringList ids(const QList<DayLine> &lines)
{
    QStringList out;
    for (const DayLine &line : lines)
        out.append(line.id);
    return out;
}

DaySources everythingOn()
{
    DaySources s;
    s.features = {Feature::meetings, Feature::reminders, Feature::routines, Feature::todos};
    s.calendarGranted = true;
    return s;
}

class DayLinesTest : public DataFolderTest
{
};

TEST_F(DayLinesTest, NothingOnOrNothingDueGivesNoLines)
{
    const QDateTime now = at(4, 10);
    DaySources sources = everythingOn();
    EXPECT_TRUE(dayLines(sources, now).isEmpty());

    // Both items would give lines with their features on, so the empty result below comes from the
    // cleared feature set and not from missing data.
    sources.reminders = {reminder(1, "Pay rent", at(4, 11))};
    sources.todos = {TodoItem{uuid(2), "Call", false, now, std::nullopt}};
    sources.features.clear();
    EXPECT_TRUE(dayLines(sources, now).isEmpty()) << "every feature off";
}

TEST_F(DayLinesTest, MeetingsNowAndNext)
{
    const QDateTime now = at(4, 10);
    DaySources s = everythingOn();
    // At 10:00 both Standup and Overlap are running, but there is one line for now. Overlap is
    // dropped altogether and does not become the next meeting, which has to start later.
    s.meetings = {{"Standup", at(4, 9, 30), at(4, 10, 30)},
                  {"Overlap", at(4, 9, 45), at(4, 11)},
                  {"Review", at(4, 14, 30), at(4, 15)}};
    const QList<DayLine> lines = dayLines(s, now);
    ASSERT_EQ(ids(lines), (QStringList{"m-now", "m-next"}));
    EXPECT_EQ(lines.at(0), (DayLine{"m-now", "video.fill", "Standup", QStringLiteral("Now"), true}));
    EXPECT_EQ(lines.at(1), (DayLine{"m-next", "calendar", "Review", shortTimeText(at(4, 14, 30)), false}));
    EXPECT_EQ(*lines.at(1).detail, "14:30") << "the short time style, without seconds";

    s.calendarGranted = false;
    EXPECT_TRUE(dayLines(s, now).isEmpty()) << "no calendar access, no meetings";
}

TEST_F(DayLinesTest, RemindersDueByTheEndOfTodayEarliestThreeWithOverdueTints)
{
    const QDateTime now = at(4, 10);
    DaySources s = everythingOn();
    // Four of these qualify: open and due before today ends. Sorted by due time they are
    // Yesterday, An hour ago, In an hour and Late tonight, and the limit of three cuts the last.
    s.reminders = {
        reminder(1, "In an hour", at(4, 11)),
        reminder(2, "Tomorrow", at(5, 9)),
        reminder(3, "An hour ago", at(4, 9)),
        reminder(4, "Yesterday", at(3, 18)),
        reminder(5, "Done", at(4, 8), true),
        reminder(6, "Late tonight", at(4, 23, 59)),
    };
    const QList<DayLine> lines = dayLines(s, now);
    ASSERT_EQ(lines.size(), 3);
    // "Overdue" replaces the time only when the due day has passed. A reminder missed earlier
    // today keeps its time and is just marked urgent.
    EXPECT_EQ(lines.at(0), (DayLine{"r-" + uuidText(uuid(4)), "bell.fill", "Yesterday", QStringLiteral("Overdue"), true}));
    EXPECT_EQ(lines.at(1), (DayLine{"r-" + uuidText(uuid(3)), "bell.fill", "An hour ago", shortTimeText(at(4, 9)), true}));
    EXPECT_EQ(lines.at(2), (DayLine{"r-" + uuidText(uuid(1)), "bell.fill", "In an hour", shortTimeText(at(4, 11)), false}));

    // Without the older ones the 23:59 one shows; tomorrow's never does.
    s.reminders = {reminder(2, "Tomorrow", at(5, 0, 0)), reminder(6, "Late tonight", at(4, 23, 59))};
    // Midnight at the start of 5 March is already tomorrow, so the end of today is not itself
    // included.
    EXPECT_EQ(ids(dayLines(s, now)), (QStringList{"r-" + uuidText(uuid(6))}));
}

TEST_F(DayLinesTest, TheTwoNearestCountdownsAfterTheReminders)
{
    const QDateTime now = at(4, 10);
    DaySources s = everythingOn();
    s.reminders = {reminder(1, "Bins", at(4, 19))};
    // Three countdowns are offered and the two nearest are kept, placed after the reminder.
    s.upcoming = {countdown(7, "Launch", 0, now), countdown(8, "Trip", 1, now), countdown(9, "Birthday", 12, now)};
    QList<DayLine> lines = dayLines(s, now);
    ASSERT_EQ(lines.size(), 3);
    // Today and tomorrow are urgent; the one 12 days away below is not, and shows a count of days.
    EXPECT_EQ(lines.at(1), (DayLine{"c-" + uuidText(uuid(7)), "hourglass", "Launch", QStringLiteral("Today"), true}));
    EXPECT_EQ(lines.at(2), (DayLine{"c-" + uuidText(uuid(8)), "hourglass", "Trip", QStringLiteral("Tomorrow"), true}));

    s.reminders.clear();
    s.upcoming = {countdown(9, "Birthday", 12, now)};
    lines = dayLines(s, now);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0).detail, QStringLiteral("12 days"));
    EXPECT_FALSE(lines.at(0).urgent);

    s.features.remove(Feature::reminders);
    EXPECT_TRUE(dayLines(s, now).isEmpty()) << "countdowns go with the reminders feature";
}

TEST_F(DayLinesTest, RoutineAndToDoSummaries)
{
    const QDateTime now = at(30, 10, 0, 10); // October 30th: week column 4
    DaySources s = everythingOn();
    // Of the three routines passed in first, only this one counts. Bills already has 2025-10 among
    // its done months, and Taxes is limited to months that do not include October.
    RoutineItem open{uuid(1), "Water", 4, {}, std::nullopt};
    RoutineItem doneNow{uuid(2), "Bills", 4, {"2025-10"}, std::nullopt};
    RoutineItem otherMonths{uuid(3), "Taxes", 4, {}, QList<int>{1, 4, 7}};
    RoutineItem doneLastMonth{uuid(4), "Filter", 4, {"2025-09"}, std::nullopt};
    s.weekRoutines = {open, doneNow, otherMonths};
    // An open to-do from September still counts, so age does not remove it; the done one does not
    // count.
    s.todos = {TodoItem{uuid(5), "Old week", false, at(1, 9, 0, 9), std::nullopt},
               TodoItem{uuid(6), "Done", true, now, now}};

    QList<DayLine> lines = dayLines(s, now);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), (DayLine{"routines", "rectangle.split.3x1", "1 routine left this week", std::nullopt, false}));
    EXPECT_EQ(lines.at(1), (DayLine{"todos", "checklist", "1 open to-do", std::nullopt, false}));

    // Being done in September says nothing about October, so this routine is still open and brings
    // the count to 2.
    s.weekRoutines.append(doneLastMonth);
    s.todos.append(TodoItem{uuid(7), "Another", false, now, std::nullopt});
    lines = dayLines(s, now);
    EXPECT_EQ(lines.at(0).text, "2 routines left this week");
    EXPECT_EQ(lines.at(1).text, "2 open to-dos");

    s.features.remove(Feature::routines);
    EXPECT_EQ(ids(dayLines(s, now)), QStringList{"todos"});
}

} // namespace
