#pragma once

#include <QString>

class CountdownStore;
class ReminderStore;
class RoutineStore;
class TimerStore;
class TodoStore;
class TrayStore;

// The list blocks the command prints, in "show" and after every change. Their numbers are the
// numbers the verbs take as references.
void printTodos(const TodoStore &todos);
void printRoutines(const RoutineStore &routines);
void printReminders(const ReminderStore &reminders);
void printCountdowns(const CountdownStore &countdowns);
void printTimers(const TimerStore &timers);
// "n. path" per item, "(empty)" when there is none.
void printTrayList(const TrayStore &tray);

// "Today", "Tomorrow" or "N days".
QString countdownDaysText(int daysLeft);

// The current week of the month: days 1–7 are week 1, … 22 to the end week 4.
int currentWeekOfMonth();
