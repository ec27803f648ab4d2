/*
 * Turns routines into a done/due tally and checklist text for copying, both judged by the store's
 * current month key.
 */
#include "planner/routines/RoutineWeekTexts.h"

#include "planner/home/CopyListText.h"
#include "store/RoutineStore.h"

QString routineWeekTitle(int week)
{
    return QStringLiteral("Week ") + QString::number(week);
}

WeekTally routineWeekTally(const QList<RoutineItem> &weekItems)
{
    const QString key = RoutineStore::monthKey();
    WeekTally tally;
    for (const RoutineItem &item : weekItems) {
        // Skipped before either count, so done cannot exceed due: four routines, one not due and
        // two of the others done, give 2/3.
        if (!item.isDueThisMonth())
            continue;
        ++tally.due;
        if (item.doneMonths.contains(key))
            ++tally.done;
    }
    return tally;
}

QString routineWeekText(const RoutineStore &routines, int week)
{
    const QString key = RoutineStore::monthKey();
    QList<CopyListEntry> entries;
    for (const RoutineItem &item : routines.items(week))
        entries.append({item.title, item.doneMonths.contains(key)});
    return copyListText(routineWeekTitle(week) + QStringLiteral(" · ") + RoutineStore::weekDays(week), entries);
}

QString routineAllWeeksText(const RoutineStore &routines)
{
    QStringList weeks;
    for (int week = 1; week <= 4; ++week) {
        // Empty weeks are left out before joining, so they add neither a bare heading nor an extra
        // gap.
        if (!routines.items(week).isEmpty())
            weeks.append(routineWeekText(routines, week));
    }
    return weeks.join(QStringLiteral("\n\n"));
}
