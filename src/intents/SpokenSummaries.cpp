/*
 * Turns a workspace's stores, or a timer list, into text, with lists given one line per item. Each
 * summary answers with a single full sentence when there is nothing to show; otherwise a heading
 * comes first and the content follows. The suffix goes straight after the opening words, so it has
 * to bring its own leading space. Nothing is kept between calls.
 */
#include "intents/SpokenSummaries.h"

#include "platform/Clock.h"
#include "store/TimerStore.h"
#include "store/WorkspaceData.h"

#include <QStringList>

QString todosSummary(const WorkspaceData &space, const QString &suffix)
{
    const QList<TodoItem> visible = space.todos().visibleItems();
    if (visible.isEmpty())
        return QStringLiteral("No to-dos this week") + suffix + QLatin1Char('.');
    // Done items are gathered apart and joined last, so the numbers run over the open ones alone:
    // open A, done B, open C gives "1. A", "2. C", "Done: B".
    QStringList open;
    QStringList done;
    for (const TodoItem &item : visible) {
        if (item.isDone)
            done.append(QStringLiteral("Done: ") + item.title);
        else
            open.append(QStringLiteral("%1. %2").arg(open.size() + 1).arg(item.title));
    }
    QString heading = QStringLiteral("This week's to-dos%1: %2 open").arg(suffix).arg(open.size());
    // With nothing but done items the heading reads "0 open, 3 done today"; with none done the
    // second part is left out.
    if (!done.isEmpty())
        heading += QStringLiteral(", %1 done today").arg(done.size());
    heading += QLatin1Char('.');
    return (QStringList{heading} + open + done).join(QLatin1Char('\n'));
}

QString routinesSummary(const WorkspaceData &space, const QString &suffix)
{
    const RoutineStore &routines = space.routines();
    if (routines.list().items().isEmpty())
        return QStringLiteral("No monthly routines") + suffix + QLatin1Char('.');
    const int thisWeek = RoutineStore::currentWeekColumn();
    const QString month = RoutineStore::monthKey();
    // The current week leads and the others follow in ascending order: in week 3 the order is 3,
    // 1, 2, 4.
    QList<int> order{thisWeek};
    for (int week = 1; week <= 4; ++week) {
        if (week != thisWeek)
            order.append(week);
    }
    QStringList lines{QStringLiteral("Monthly routines") + suffix + QLatin1Char(':')};
    for (const int week : order) {
        const QList<RoutineItem> column = routines.items(week);
        if (column.isEmpty())
            continue;
        if (week == thisWeek)
            lines.append(QStringLiteral("This week (week %1, days %2):").arg(week).arg(RoutineStore::weekDays(week)));
        else
            lines.append(QStringLiteral("Week %1 (days %2):").arg(week).arg(RoutineStore::weekDays(week)));
        for (const RoutineItem &item : column) {
            QString state;
            // A routine that is due and not done yet gets no note, so a bare title means it is
            // still to do this month.
            if (item.isDueThisMonth()) {
                if (item.doneMonths.contains(month))
                    state = QStringLiteral(" (done this month)");
            } else {
                state = QStringLiteral(" (not this month, next in %1)")
                            .arg(item.nextDueMonth().value_or(QStringLiteral("another month")));
            }
            lines.append(QStringLiteral("- ") + item.title + state);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString remindersSummary(const WorkspaceData &space, const QString &suffix)
{
    QStringList lines;
    // Read once, so that each reminder is held against the same moment; one due exactly now is not
    // overdue yet.
    const QDateTime now = Clock::instance().now();
    for (const Reminder &item : space.reminders().visibleItems()) {
        if (item.isDone)
            continue;
        QString line = QStringLiteral("- ") + Reminder::relativeDueLabel(item.dueAt) + QStringLiteral(": ") + item.title;
        if (item.dueAt < now)
            line += QStringLiteral(" (overdue)");
        lines.append(line);
    }
    // Checked after the loop, because the visible items may all be done ones, which were skipped.
    if (lines.isEmpty())
        return QStringLiteral("No reminders") + suffix + QLatin1Char('.');
    lines.prepend(QStringLiteral("Reminders") + suffix + QLatin1Char(':'));
    return lines.join(QLatin1Char('\n'));
}

QString timerSummaryLine(const CountdownTimer &timer)
{
    const QString title = timer.title.isEmpty() ? QStringLiteral("Timer") : timer.title;
    QString line = QStringLiteral("- ") + title + QStringLiteral(": ") + TimerStore::clockText(timer.timeLeft())
                   + QStringLiteral(" left");
    if (!timer.isRunning())
        line += QStringLiteral(" (paused)");
    return line;
}

QString timersSummary(const TimerStore &timers)
{
    if (timers.items().isEmpty())
        return QStringLiteral("No timers running.");
    QStringList lines{QStringLiteral("Timers:")};
    for (const CountdownTimer &timer : timers.items())
        lines.append(timerSummaryLine(timer));
    return lines.join(QLatin1Char('\n'));
}

QString noteSummary(const WorkspaceData &space, const QString &suffix)
{
    // Trimming makes a note of nothing but spaces and line breaks count as empty; line breaks
    // inside the text stay.
    const QString text = space.note().text().trimmed();
    if (text.isEmpty())
        return QStringLiteral("The quick note is empty") + suffix + QLatin1Char('.');
    return QStringLiteral("Quick note") + suffix + QStringLiteral(":\n") + text;
}
