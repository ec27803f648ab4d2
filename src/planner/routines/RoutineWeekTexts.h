#pragma once

#include "store/RoutineItem.h"

#include <QList>
#include <QString>

class RoutineStore;

// "Week 2"
QString routineWeekTitle(int week);

// How many of a week's routines due this month are done this month.
struct WeekTally final
{
    int done = 0;
    int due = 0;

    bool allDone() const { return due > 0 && done == due; }
    // "2/3"
    QString text() const { return QString::number(done) + QLatin1Char('/') + QString::number(due); }

    friend bool operator==(const WeekTally &, const WeekTally &) = default;
};
WeekTally routineWeekTally(const QList<RoutineItem> &weekItems);

// The week as a checklist: "Week 2 · 8–14", then every routine of the week (also those not due
// this month) with its box ticked when it is done this month.
QString routineWeekText(const RoutineStore &routines, int week);
// The week texts of the weeks that have routines, one blank line apart; empty for none.
QString routineAllWeeksText(const RoutineStore &routines);
