#pragma once

#include "store/ArchiveExport.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class ReminderStore;
class TodoStore;

// Consecutive entries that share a week label ("This week", "Last week", a range of days).
struct ArchiveWeekGroup final
{
    QString label;
    QList<ArchiveEntry> items;
};

// Groups entries in their order, starting a new group whenever the week label changes.
QList<ArchiveWeekGroup> archiveWeekGroups(const QList<ArchiveEntry> &entries);

// The start of the six days before today that the archive page lists.
QDateTime archiveWindowStart();

// What the archive page shows of one workspace: the recent entries of each list, newest first,
// and how many archived items are older than the window.
struct ArchiveContent final
{
    QList<ArchiveEntry> todos;
    QList<ArchiveEntry> reminders;
    int olderCount = 0;
};

ArchiveContent archiveContent(const TodoStore &todos, const ReminderStore &reminders);

// A row's date: abbreviated weekday and day of the month in the person's locale ("Tue 4").
QString archiveRowDateText(const QDateTime &finishedAt);
