#pragma once

#include <QString>

class TimerStore;
class WorkspaceData;
struct CountdownTimer;

// The plain texts the show intents answer with. `suffix` is the workspace phrase (" in Work", or
// nothing with one workspace). Lines are joined by a single line feed, none at the end.
QString todosSummary(const WorkspaceData &space, const QString &suffix);
QString routinesSummary(const WorkspaceData &space, const QString &suffix);
QString remindersSummary(const WorkspaceData &space, const QString &suffix);
QString timersSummary(const TimerStore &timers);
QString noteSummary(const WorkspaceData &space, const QString &suffix);
QString timerSummaryLine(const CountdownTimer &timer);
