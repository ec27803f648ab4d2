// `notch show`: the whole notch of the current workspace at once, as text or as JSON.

#include "command/CommandListings.h"
#include "command/CommandOutput.h"
#include "command/CommandStores.h"
#include "command/NotchVerbs.h"
#include "platform/Clock.h"
#include "store/CountdownStore.h"
#include "store/DataFiles.h"
#include "store/Json.h"
#include "store/NoteStore.h"
#include "store/ReminderStore.h"
#include "store/RoutineStore.h"
#include "store/TimerStore.h"
#include "store/TodoStore.h"
#include "store/TrayStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace {

struct ShownStores
{
    ShownStores(const QString &dataFolder, const QString &folder)
        : dataFolder(dataFolder)
        , note(folder)
        , todos(folder)
        , routines(folder)
        , reminders(folder)
        , countdowns(folder)
    {
    }

    QString dataFolder;
    NoteStore note;
    TodoStore todos;
    RoutineStore routines;
    ReminderStore reminders;
    CountdownStore countdowns;
    TimerStore timers{dataFolder};
    TrayStore tray{dataFolder};

    // Reports every file that could not be read; 1 when there was one.
    int reportUnreadable() const
    {
        int status = 0;
        for (const StoredFile *file :
             {&storedFileOf(note), &storedFileOf(todos), &storedFileOf(routines), &storedFileOf(reminders),
              &storedFileOf(countdowns), &storedFileOf(timers), &storedFileOf(tray)})
            status |= ::reportUnreadable(*file);
        return status;
    }
};

void printText(const Workspace &workspace, const ShownStores &s)
{
    QStringList others;
    for (const Workspace &w : loadWorkspaceList(s.dataFolder)) {
        if (w.id != workspace.id)
            others.append(w.title);
    }
    QString first = QStringLiteral("WORKSPACE: ") + workspace.title;
    if (!others.isEmpty())
        first += QStringLiteral("  (others: ") + others.join(QStringLiteral(", "))
            + QStringLiteral("; notch -workspace \"<name>\" show)");
    printLine(first);

    printLine();
    printLine(QStringLiteral("NOTE"));
    printLine(s.note.text().isEmpty() ? QStringLiteral("(empty)") : s.note.text());
    printLine();
    printTodos(s.todos);
    printLine();
    printRoutines(s.routines);
    printLine();
    printReminders(s.reminders);
    printLine();
    printCountdowns(s.countdowns);
    printLine();
    printTimers(s.timers);
    printLine();
    printLine(QStringLiteral("TRAY"));
    const QList<TrayItem> &items = s.tray.items();
    if (items.isEmpty())
        printLine(QStringLiteral("(empty)"));
    for (qsizetype i = 0; i < items.size(); ++i)
        printLine(QString::number(i + 1) + QStringLiteral(". ") + items.at(i).path
                  + (s.tray.missing().contains(items.at(i).id) ? QStringLiteral("  (moved or deleted)") : QString()));
}

QJsonObject showObject(const Workspace &workspace, const ShownStores &s)
{
    const QDateTime now = Clock::instance().now();

    QJsonArray todos;
    const QList<TodoItem> visible = s.todos.visibleItems();
    for (qsizetype i = 0; i < visible.size(); ++i)
        todos.append(QJsonObject{{QStringLiteral("number"), static_cast<qint64>(i + 1)},
                                 {QStringLiteral("title"), visible.at(i).title},
                                 {QStringLiteral("done"), visible.at(i).isDone}});

    QJsonArray routines;
    const QString monthKey = RoutineStore::monthKey();
    const int currentWeek = currentWeekOfMonth();
    for (int week = 1; week <= 4; ++week) {
        QJsonArray items;
        const QList<RoutineItem> column = s.routines.items(week);
        for (qsizetype i = 0; i < column.size(); ++i)
            items.append(QJsonObject{{QStringLiteral("ref"), QStringLiteral("%1.%2").arg(week).arg(i + 1)},
                                     {QStringLiteral("title"), column.at(i).title},
                                     {QStringLiteral("doneThisMonth"), column.at(i).doneMonths.contains(monthKey)}});
        routines.append(QJsonObject{{QStringLiteral("week"), week},
                                    {QStringLiteral("days"), RoutineStore::weekDays(week)},
                                    {QStringLiteral("isCurrentWeek"), week == currentWeek},
                                    {QStringLiteral("items"), items}});
    }

    QJsonArray reminders;
    const QList<Reminder> shownReminders = s.reminders.visibleItems();
    for (qsizetype i = 0; i < shownReminders.size(); ++i)
        reminders.append(QJsonObject{{QStringLiteral("number"), static_cast<qint64>(i + 1)},
                                     {QStringLiteral("title"), shownReminders.at(i).title},
                                     {QStringLiteral("due"), isoDateText(shownReminders.at(i).dueAt)},
                                     {QStringLiteral("done"), shownReminders.at(i).isDone}});

    QJsonArray countdowns;
    const QList<Countdown> upcoming = s.countdowns.upcoming();
    for (qsizetype i = 0; i < upcoming.size(); ++i)
        countdowns.append(QJsonObject{
            {QStringLiteral("number"), static_cast<qint64>(i + 1)},
            {QStringLiteral("title"), upcoming.at(i).title},
            {QStringLiteral("date"), QLocale::c().toString(upcoming.at(i).date.toLocalTime().date(), QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("daysLeft"), upcoming.at(i).daysLeft(now)}});

    QJsonArray timers;
    const QList<CountdownTimer> &timerItems = s.timers.items();
    for (qsizetype i = 0; i < timerItems.size(); ++i)
        timers.append(QJsonObject{{QStringLiteral("number"), static_cast<qint64>(i + 1)},
                                  {QStringLiteral("title"), timerItems.at(i).title},
                                  {QStringLiteral("secondsLeft"), static_cast<qint64>(std::ceil(timerItems.at(i).timeLeft(now)))},
                                  {QStringLiteral("running"), timerItems.at(i).isRunning()}});

    QJsonArray tray;
    for (const TrayItem &item : s.tray.items())
        tray.append(item.path);

    return QJsonObject{
        {QStringLiteral("workspace"), workspace.title}, {QStringLiteral("note"), s.note.text()},
        {QStringLiteral("todos"), todos},               {QStringLiteral("routines"), routines},
        {QStringLiteral("reminders"), reminders},       {QStringLiteral("countdowns"), countdowns},
        {QStringLiteral("timers"), timers},             {QStringLiteral("tray"), tray},
    };
}

} // namespace

int showCommand(const QString &dataFolder, bool json)
{
    // Reading the workspace list may rebuild workspaces.json; nothing else is written.
    DataFolderLock lock;
    const auto place = commandWorkspace(dataFolder);
    if (!place)
        return 1;
    const ShownStores stores(dataFolder, place->folder);
    if (const int status = stores.reportUnreadable())
        return status;
    if (!json) {
        printText(place->workspace, stores);
        return 0;
    }
    QByteArray text = QJsonDocument(showObject(place->workspace, stores)).toJson(QJsonDocument::Indented);
    while (text.endsWith('\n'))
        text.chop(1);
    printJsonLine(text);
    return 0;
}
