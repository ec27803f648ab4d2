/*
 * Turns the stores' archived to-dos and reminders into what the archive page lists: entries inside
 * a local-day window are kept per list, older ones are only counted. Grouping by week is a
 * separate pass that relies on the order its entries come in.
 */
#include "planner/archive/ArchiveContent.h"

#include "store/ReminderStore.h"
#include "store/TodoStore.h"

#include <QLocale>

QList<ArchiveWeekGroup> archiveWeekGroups(const QList<ArchiveEntry> &entries)
{
    QList<ArchiveWeekGroup> groups;
    for (const ArchiveEntry &entry : entries) {
        const QString label = weekLabel(entry.finishedAt);
        // Only the last group is compared, so entries with the same label that are not adjacent
        // end up in separate groups.
        if (groups.isEmpty() || groups.last().label != label)
            groups.append({label, {}});
        groups.last().items.append(entry);
    }
    return groups;
}

QDateTime archiveWindowStart()
{
    const QDateTime today = TodoStore::startOfToday();
    // Today and the six days before it make seven: on the 10th the window opens at the start of
    // the 4th. Counting dates, not hours, keeps the start on a day boundary when the clocks
    // change.
    const QDate first = today.toLocalTime().date().addDays(-6);
    return first.isValid() ? first.startOfDay() : today;
}

ArchiveContent archiveContent(const TodoStore &todos, const ReminderStore &reminders)
{
    const QDateTime start = archiveWindowStart();
    ArchiveContent content;
    const auto split = [&](const QList<ArchiveEntry> &entries, QList<ArchiveEntry> &recent) {
        for (const ArchiveEntry &entry : entries) {
            // An entry finished exactly at the start is still recent. Both lists add to the same
            // older count.
            if (entry.finishedAt >= start)
                recent.append(entry);
            else
                ++content.olderCount;
        }
    };
    split(archivedTodoEntries(todos), content.todos);
    split(archivedReminderEntries(reminders), content.reminders);
    return content;
}

QString archiveRowDateText(const QDateTime &finishedAt)
{
    return QLocale::system().toString(finishedAt.toLocalTime().date(), QStringLiteral("ddd d"));
}
