// `notch show`: the whole notch of the current workspace at once, as text or as JSON.

#include "command/ShowCommand.h"

#include "command/CommandListings.h"
#include "command/CommandOutput.h"
#include "command/CommandStores.h"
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

#include <QLocale>

#include <cmath>

namespace {

struct ShownStores
{
    ShownStores(const QString &dataFolder, const QString &folder)
        : dataFolder(dataFolder)
        , note(SaveContext::command(), folder)
        , todos(SaveContext::command(), folder)
        , routines(SaveContext::command(), folder)
        , reminders(SaveContext::command(), folder)
        , countdowns(SaveContext::command(), folder)
    {
    }

    QString dataFolder;
    NoteStore note;
    TodoStore todos;
    RoutineStore routines;
    ReminderStore reminders;
    CountdownStore countdowns;
    TimerStore timers{SaveContext::command(), dataFolder};
    TrayStore tray{SaveContext::command(), dataFolder};

    // Reports every file that could not be read; 1 when there was one.
    int reportUnreadable() const
    {
        int status = 0;
        for (const StoredFile *file :
             {&note.storedFile(), &todos.storedFile(), &routines.storedFile(), &reminders.storedFile(),
              &countdowns.storedFile(), &timers.storedFile(), &tray.storedFile()})
            status |= ::reportUnreadable(*file);
        return status;
    }
};

void printText(const Workspace &workspace, const ShownStores &s)
{
    QStringList others;
    for (const Workspace &w : loadWorkspaceList(SaveContext::command(), s.dataFolder)) {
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

// The JSON form, written directly (a long to-do list builds no QJsonObjects), in the bytes
// QJsonDocument's indented form gives: keys sorted at every level.
QByteArray showJson(const Workspace &workspace, const ShownStores &s)
{
    const QDateTime now = Clock::instance().now();
    const auto key = [](JsonWriter &writer, const char *name) { writer.key(QLatin1StringView(name)); };

    QByteArray bytes;
    JsonWriter w(bytes);
    const QList<TodoItem> visible = s.todos.visibleItems();
    w.reserve(visible.size() * 100 + 1024);
    w.beginObject();

    key(w, "countdowns");
    w.beginArray();
    const QList<Countdown> upcoming = s.countdowns.upcoming();
    for (qsizetype i = 0; i < upcoming.size(); ++i) {
        w.beginObject();
        key(w, "date");
        w.string(QLocale::c().toString(upcoming.at(i).date.toLocalTime().date(), QStringLiteral("yyyy-MM-dd")));
        key(w, "daysLeft");
        w.integer(upcoming.at(i).daysLeft(now));
        key(w, "number");
        w.integer(i + 1);
        key(w, "title");
        w.string(upcoming.at(i).title);
        w.endObject();
    }
    w.endArray();

    key(w, "note");
    w.string(s.note.text());

    key(w, "reminders");
    w.beginArray();
    const QList<Reminder> shownReminders = s.reminders.visibleItems();
    for (qsizetype i = 0; i < shownReminders.size(); ++i) {
        w.beginObject();
        key(w, "done");
        w.boolean(shownReminders.at(i).isDone);
        key(w, "due");
        w.date(shownReminders.at(i).dueAt);
        key(w, "number");
        w.integer(i + 1);
        key(w, "title");
        w.string(shownReminders.at(i).title);
        w.endObject();
    }
    w.endArray();

    key(w, "routines");
    w.beginArray();
    const QString monthKey = RoutineStore::monthKey();
    const int currentWeek = currentWeekOfMonth();
    for (int week = 1; week <= 4; ++week) {
        w.beginObject();
        key(w, "days");
        w.string(RoutineStore::weekDays(week));
        key(w, "isCurrentWeek");
        w.boolean(week == currentWeek);
        key(w, "items");
        w.beginArray();
        const QList<RoutineItem> column = s.routines.items(week);
        for (qsizetype i = 0; i < column.size(); ++i) {
            w.beginObject();
            key(w, "doneThisMonth");
            w.boolean(column.at(i).doneMonths.contains(monthKey));
            key(w, "ref");
            w.string(QString::number(week) + QLatin1Char('.') + QString::number(i + 1));
            key(w, "title");
            w.string(column.at(i).title);
            w.endObject();
        }
        w.endArray();
        key(w, "week");
        w.integer(week);
        w.endObject();
    }
    w.endArray();

    key(w, "timers");
    w.beginArray();
    const QList<CountdownTimer> &timerItems = s.timers.items();
    for (qsizetype i = 0; i < timerItems.size(); ++i) {
        w.beginObject();
        key(w, "number");
        w.integer(i + 1);
        key(w, "running");
        w.boolean(timerItems.at(i).isRunning());
        key(w, "secondsLeft");
        w.integer(static_cast<qint64>(std::ceil(timerItems.at(i).timeLeft(now))));
        key(w, "title");
        w.string(timerItems.at(i).title);
        w.endObject();
    }
    w.endArray();

    key(w, "todos");
    w.beginArray();
    for (qsizetype i = 0; i < visible.size(); ++i) {
        w.beginObject();
        key(w, "done");
        w.boolean(visible.at(i).isDone);
        key(w, "number");
        w.integer(i + 1);
        key(w, "title");
        w.string(visible.at(i).title);
        w.endObject();
    }
    w.endArray();

    key(w, "tray");
    w.beginArray();
    for (const TrayItem &item : s.tray.items())
        w.string(item.path);
    w.endArray();

    key(w, "workspace");
    w.string(workspace.title);
    w.endObject();
    return bytes;
}

} // namespace

int showCommand(const QString &dataFolder, bool json)
{
    // Reads need no lock (files are replaced whole); a rebuild of workspaces.json takes its own.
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
    QByteArray text = showJson(place->workspace, stores);
    while (text.endsWith('\n'))
        text.chop(1);
    printJsonLine(text);
    return 0;
}
