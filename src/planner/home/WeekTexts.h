#pragma once

#include "store/RoutineItem.h"
#include "store/TodoStore.h"

#include <QList>
#include <QString>

class RoutineStore;

// The days of a week by abbreviated month and day ("Mar 3 – 9"), from the interval's start to
// one second before its end, so a week that ends at midnight shows its last day.
QString weekRangeText(const DateInterval &week);

// What the to-do card's copy button copies: "This Week · " and the week's range, then the
// visible to-dos in list order.
QString todoWeekCopyText(const TodoStore &todos);

// This week's routines as the week routines card shows them, for the clock's today.
struct WeekRoutines
{
    int week = 1;
    // "Week 2 · 8–14".
    QString label;
    // The column's routines due this month, in stored order.
    QList<RoutineItem> due;
    QString monthKey;
    int doneCount = 0;

    bool isDone(const RoutineItem &routine) const { return routine.doneMonths.contains(monthKey); }
    // "Routines · Week 2 · 8–14" and one line per due routine.
    QString copyText() const;
};
WeekRoutines weekRoutines(const RoutineStore &routines);
