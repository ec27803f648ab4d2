/*
 * Prints each store as a block of text on standard output: a heading (the tray list has none),
 * then a row per item, or a placeholder when the list is empty. The stores are only read here. A
 * row's number is its position in the list the store hands over, plus one, so code that looks an
 * item up by number has to walk the same list in the same order. Timers, reminders and countdowns
 * read the clock once before their loop, so all rows of a block are judged against the same
 * moment.
 */
#include "command/CommandListings.h"

#include "command/CommandOutput.h"
#include "store/LocaleDates.h"
#include "platform/Clock.h"
#include "store/CountdownStore.h"
#include "store/ReminderStore.h"
#include "store/RoutineStore.h"
#include "store/TimerStore.h"
#include "store/TodoStore.h"
#include "store/TrayStore.h"

#include <charconv>

namespace {

QString mark(bool done)
{
    return done ? QStringLiteral("[x]") : QStringLiteral("[ ]");
}

// Lists count from 0 and the printed numbers from 1: index 0 gives "1. ".
QString numbered(qsizetype index)
{
    return QString::number(index + 1) + QStringLiteral(". ");
}

} // namespace

int currentWeekOfMonth()
{
    // Local time, so the week turns at the person's own midnight.
    const int day = Clock::instance().now().toLocalTime().date().day();
    // Day 7 gives 6 / 7 + 1 = 1 and day 8 gives 2; day 29 would give 5 and is held at 4.
    return std::min((day - 1) / 7 + 1, 4);
}

QString countdownDaysText(int daysLeft)
{
    // A negative count, a day already past, also reads "Today".
    if (daysLeft < 1)
        return QStringLiteral("Today");
    if (daysLeft == 1)
        return QStringLiteral("Tomorrow");
    return QString::number(daysLeft) + QStringLiteral(" days");
}

void printTodos(const TodoStore &todos)
{
    const DateInterval week = todos.thisWeek();
    // The week's end is stepped back one second, so an end at Monday 00:00 shows as Sunday, the
    // last day inside the range.
    printLine(QStringLiteral("THIS WEEK (")
              + dayRangeText(week.start.toLocalTime().date(), week.end.addSecs(-1).toLocalTime().date())
              + QLatin1Char(')'));
    // Rows count the visible items, so a to-do left out of this list takes no number.
    const QList<TodoItem> items = todos.visibleItems();
    if (items.isEmpty())
        printLine(QStringLiteral("(no to-dos)"));
    // One write for the whole list: the same bytes as a line at a time, since line feeds pass
    // through as they are.
    QString text;
    // Room for about 40 characters a row; longer titles only make the string grow.
    text.reserve(items.size() * 40);
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A 64-bit number takes at most 20 characters, so to_chars cannot run out of room. It
        // writes no ending zero, which is why the length comes from written.ptr.
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, i + 1);
        text += QLatin1StringView(digits, written.ptr - digits);
        text += items.at(i).isDone ? QLatin1StringView(". [x] ") : QLatin1StringView(". [ ] ");
        text += items.at(i).title;
        text += QLatin1Char('\n');
    }
    printText(text);
}

void printTimers(const TimerStore &timers)
{
    printLine(QStringLiteral("TIMERS (shared by all workspaces)"));
    const QList<CountdownTimer> &items = timers.items();
    if (items.isEmpty())
        printLine(QStringLiteral("(none)"));
    const QDateTime now = Clock::instance().now();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const CountdownTimer &timer = items.at(i);
        printLine(numbered(i) + TimerStore::clockText(timer.timeLeft(now)) + QLatin1Char(' ')
                  + (timer.isRunning() ? QStringLiteral("left") : QStringLiteral("paused")) + QStringLiteral(" — ")
                  + (timer.title.isEmpty() ? QStringLiteral("Timer") : timer.title) + QStringLiteral(" (")
                  + TimerStore::durationLabel(timer.duration) + QLatin1Char(')'));
    }
}

void printRoutines(const RoutineStore &routines)
{
    printLine(QStringLiteral("MONTHLY ROUTINES (now: week ") + QString::number(currentWeekOfMonth()) + QLatin1Char(')'));
    // Done is kept by month: a routine is ticked when its doneMonths holds this key.
    const QString monthKey = RoutineStore::monthKey();
    // A week without routines still gets its heading, with ": (empty)" after it.
    for (int week = 1; week <= 4; ++week) {
        const QList<RoutineItem> items = routines.items(week);
        printLine(QStringLiteral("Week ") + QString::number(week) + QStringLiteral(" (") + RoutineStore::weekDays(week)
                  + QLatin1Char(')') + (items.isEmpty() ? QStringLiteral(": (empty)") : QString()));
        for (qsizetype i = 0; i < items.size(); ++i) {
            const RoutineItem &routine = items.at(i);
            // Numbering restarts in each week, so the week is part of the number: the second
            // routine of week 3 is "3.2".
            QString line = QStringLiteral("  ") + QString::number(week) + QLatin1Char('.') + QString::number(i + 1)
                + QLatin1Char(' ') + mark(routine.doneMonths.contains(monthKey)) + QLatin1Char(' ') + routine.title;
            if (const auto label = routine.monthsLabel()) {
                line += QStringLiteral("  (only ") + *label;
                if (!routine.isDueThisMonth())
                    line += QStringLiteral("; not this month, next ") + routine.nextDueMonth().value_or(QString());
                line += QLatin1Char(')');
            }
            printLine(line);
        }
    }
}

void printReminders(const ReminderStore &reminders)
{
    printLine(QStringLiteral("REMINDERS"));
    const QList<Reminder> items = reminders.visibleItems();
    if (items.isEmpty())
        printLine(QStringLiteral("(none)"));
    const QDateTime now = Clock::instance().now();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Reminder &reminder = items.at(i);
        // Only an open reminder can be overdue, and only once its time is strictly before now.
        printLine(numbered(i) + mark(reminder.isDone) + QLatin1Char(' ') + Reminder::relativeDueLabel(reminder.dueAt)
                  + QStringLiteral(" — ") + reminder.title
                  + (!reminder.isDone && reminder.dueAt < now ? QStringLiteral("  (overdue)") : QString()));
    }
}

void printCountdowns(const CountdownStore &countdowns)
{
    printLine(QStringLiteral("COUNTDOWNS"));
    const QList<Countdown> items = countdowns.upcoming();
    if (items.isEmpty())
        printLine(QStringLiteral("(none)"));
    const QDateTime now = Clock::instance().now();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Countdown &countdown = items.at(i);
        printLine(numbered(i) + countdown.title + QStringLiteral(" — ") + countdownDaysText(countdown.daysLeft(now))
                  + QStringLiteral(" (") + weekdayDayMonthYearText(countdown.date.toLocalTime().date())
                  + QLatin1Char(')'));
    }
}

void printTrayList(const TrayStore &tray)
{
    const QList<TrayItem> &items = tray.items();
    for (qsizetype i = 0; i < items.size(); ++i)
        printLine(numbered(i) + items.at(i).path);
    if (items.isEmpty())
        printLine(QStringLiteral("(empty)"));
}
