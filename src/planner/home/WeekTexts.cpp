/*
 * Writes the week's range and gathers the routines due now, and turns to-dos and routines into
 * checklists through copyListText. The routines are collected once into a WeekRoutines, whose
 * copyText then works from that snapshot without asking the store again.
 */
#include "planner/home/WeekTexts.h"

#include "store/LocaleDates.h"
#include "planner/home/CopyListText.h"
#include "store/RoutineStore.h"

QString weekRangeText(const DateInterval &week)
{
    if (!week.start.isValid() || !week.end.isValid())
        return QString();
    const QDate first = week.start.toLocalTime().date();
    const QDate last = week.end.addSecs(-1).toLocalTime().date();
    // An interval of no length would put the last day before the first; it is shown as a single
    // day instead.
    return dayRangeText(first, last < first ? first : last);
}

QString todoWeekCopyText(const TodoStore &todos)
{
    QList<CopyListEntry> entries;
    for (const TodoItem &item : todos.visibleItems())
        entries.append({item.title, item.isDone});
    return copyListText(QStringLiteral("This Week \u00B7 ") + weekRangeText(todos.thisWeek()), entries);
}

WeekRoutines weekRoutines(const RoutineStore &routines)
{
    WeekRoutines result;
    result.week = RoutineStore::currentWeekColumn();
    result.label = QStringLiteral("Week ") + QString::number(result.week) + QStringLiteral(" \u00B7 ")
                 + RoutineStore::weekDays(result.week);
    // Must be set before the loop, because isDone looks up this key; with an empty key the done
    // count would be wrong.
    result.monthKey = RoutineStore::monthKey();
    for (const RoutineItem &routine : routines.items(result.week)) {
        // Skipped routines enter neither the list nor the count, so doneCount never exceeds the
        // size of due.
        if (!routine.isDueThisMonth())
            continue;
        result.due.append(routine);
        if (result.isDone(routine))
            ++result.doneCount;
    }
    return result;
}

QString WeekRoutines::copyText() const
{
    QList<CopyListEntry> entries;
    for (const RoutineItem &routine : due)
        entries.append({routine.title, isDone(routine)});
    return copyListText(QStringLiteral("Routines \u00B7 ") + label, entries);
}
