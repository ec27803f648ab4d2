// What the archive page lists: the six days before today, grouped by week, and the older count.

#include "planner/archive/ArchiveContent.h"
#include "store/DataFiles.h"
#include "store/ReminderStore.h"
#include "store/TodoStore.h"

#include "BerlinTime.h"
#include "RecordTitles.h"
#include "TestEnvironment.h"

#include <QDir>

namespace {

// The item is marked done whatever doneAt holds, so passing nullopt makes a finished to-do without
// a finish time, as the "never dated" case needs.
TodoItem doneTodo(const char *title, std::optional<QDateTime> doneAt)
{
    return TodoItem{QUuid::createUuid(), QString::fromLatin1(title), true, berlin(2025, 1, 1), doneAt};
}

// Here a missing doneAt still leaves dueAt, which the archive can fall back on; a to-do has no
// such second date.
Reminder doneReminder(const char *title, const QDateTime &dueAt, std::optional<QDateTime> doneAt)
{
    return Reminder{QUuid::createUuid(), QString::fromLatin1(title), dueAt, true, doneAt};
}

// Wednesday 5 March 2025; weeks start on Monday, so this week began on 3 March.
class ArchiveContentTest : public DataFolderTest
{
protected:
    // Pinning the clock to noon on a Wednesday fixes the window's edges and the week labels, so
    // the results do not depend on the day the tests run.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        clock.set(berlin(2025, 3, 5, 12, 0));
        folder = path(QStringLiteral("Workspaces/Personal"));
        QDir().mkpath(folder);
    }

    // Call this before building the stores. The paths written here and the folder member must name
    // the same directory, since the stores are given only that member.
    void write(const QList<TodoItem> &todos, const QList<Reminder> &reminders)
    {
        writeFile("Workspaces/Personal/todos.json", encodeRecordList(todos));
        writeFile("Workspaces/Personal/reminders.json", encodeRecordList(reminders));
    }

    QString folder;
};

TEST_F(ArchiveContentTest, TheWindowHoldsTheSixDaysBeforeToday)
{
    // Counting back from 5 March, 4 March is the first day and 27 February the sixth, as February
    // 2025 has 28 days. The window opens at local midnight.
    EXPECT_EQ(archiveWindowStart(), berlin(2025, 2, 27, 0, 0));
    // The start belongs to the window, so "edge" is listed, while one second earlier counts as
    // older. The item finished today is neither listed nor counted, and neither is the open
    // reminder.
    write({doneTodo("edge", berlin(2025, 2, 27, 0, 0)),
           doneTodo("just older", berlin(2025, 2, 26, 23, 59, 59)),
           doneTodo("today", berlin(2025, 3, 5, 8, 0)),
           doneTodo("yesterday", berlin(2025, 3, 4, 18, 0)),
           doneTodo("never dated", std::nullopt)},
          {doneReminder("due only", berlin(2025, 3, 3, 9, 0), std::nullopt),
           doneReminder("long ago", berlin(2025, 1, 3, 9, 0), berlin(2025, 1, 3, 9, 5)),
           Reminder{QUuid::createUuid(), "open", berlin(2025, 3, 1, 9, 0), false, std::nullopt}});
    const TodoStore todos(SaveContext::command(), folder);
    const ReminderStore reminders(SaveContext::command(), folder);
    const ArchiveContent content = archiveContent(todos, reminders);
    // Newest comes first: "edge" was written to the file before "yesterday" but follows it here.
    EXPECT_EQ(titles(content.todos), (QStringList{"yesterday", "edge"}));
    EXPECT_EQ(titles(content.reminders), (QStringList{"due only"}));
    // A reminder without a done time is dated by its due time.
    EXPECT_EQ(content.reminders.first().finishedAt, berlin(2025, 3, 3, 9, 0));
    EXPECT_EQ(content.olderCount, 3); // just older, never dated, long ago
}

TEST_F(ArchiveContentTest, NothingArchivedGivesEmptyColumnsAndNoOlderCount)
{
    // A single item finished today shows that today's work is left out of the older count as well
    // as the columns.
    write({doneTodo("today", berlin(2025, 3, 5, 8, 0))}, {});
    const TodoStore todos(SaveContext::command(), folder);
    const ReminderStore reminders(SaveContext::command(), folder);
    const ArchiveContent content = archiveContent(todos, reminders);
    EXPECT_TRUE(content.todos.isEmpty());
    EXPECT_TRUE(content.reminders.isEmpty());
    EXPECT_EQ(content.olderCount, 0);
}

TEST_F(ArchiveContentTest, EntriesGroupByConsecutiveWeekLabels)
{
    // The entries run from newest to oldest. Grouping joins neighbours with equal labels, so order
    // matters: entries of one week that were split by another week would form two groups.
    const QList<ArchiveEntry> entries{
        {QUuid::createUuid(), "Tue", berlin(2025, 3, 4)},
        {QUuid::createUuid(), "Mon", berlin(2025, 3, 3, 0, 0)},
        {QUuid::createUuid(), "Sun", berlin(2025, 3, 2, 23, 59)},
        {QUuid::createUuid(), "Thu", berlin(2025, 2, 27)},
        {QUuid::createUuid(), "Older", berlin(2025, 2, 18)},
    };
    const QList<ArchiveWeekGroup> groups = archiveWeekGroups(entries);
    // An assert is used because the lines below index into the list, which would be out of range
    // with fewer groups.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].label, QStringLiteral("This week"));
    EXPECT_EQ(titles(groups[0].items), (QStringList{"Tue", "Mon"}));
    // Last week runs from Monday 24 February to Sunday 2 March, so 23:59 on that Sunday still
    // falls in it.
    EXPECT_EQ(groups[1].label, QStringLiteral("Last week"));
    EXPECT_EQ(titles(groups[1].items), (QStringList{"Sun", "Thu"}));
    EXPECT_EQ(groups[2].label, weekLabel(berlin(2025, 2, 18)));
    EXPECT_TRUE(archiveWeekGroups({}).isEmpty());
}

TEST_F(ArchiveContentTest, RowsShowTheWeekdayAndDay)
{
    EXPECT_EQ(archiveRowDateText(berlin(2025, 3, 4, 23, 30)), QStringLiteral("Tue 4"));
    // Local midnight, not UTC's day.
    EXPECT_EQ(archiveRowDateText(berlin(2025, 3, 3, 0, 30)), QStringLiteral("Mon 3"));
}

} // namespace
