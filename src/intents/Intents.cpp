/*
 * Checks an intent call by name and parameters, then runs the matching function against the
 * request's data and gives back a spoken answer, sometimes with a value. One table ties each
 * intent name to its parameters and its function; the checks and the lookup both read it. The
 * functions trust that the call was checked, so checking comes first, then the lock for intents
 * that may write, then the work. Changes to stored items follow one path: find the workspace or
 * item, validate, stop if the stored file has a problem, change and save in one step, and answer
 * only after that.
 */
#include "intents/Intents.h"

#include "intents/EntityQueries.h"
#include "intents/SavedChange.h"
#include "intents/SpokenSummaries.h"
#include "platform/Defaults.h"
#include "store/RoutineStore.h"
#include "store/TextLimits.h"

#include <cmath>

namespace {

using Kind = IntentOutcome::Kind;

// These answers are given when no workspace holds the id, which covers an item removed since it
// was picked as well as an id that is not a UUID at all.
const QString kTodoGone = QStringLiteral("That to-do isn't in the notch anymore.");
const QString kRoutineGone = QStringLiteral("That routine isn't in the notch anymore.");
const QString kReminderGone = QStringLiteral("That reminder isn't in the notch anymore.");
const QString kOpenFirst = QStringLiteral("Open Ombrel first.");

// The values a page parameter may have. A page missing here is refused by typeProblem before
// openNotchWindow sees it, and the list is also joined into the text of that refusal.
const QStringList kPages{QStringLiteral("home"),     QStringLiteral("routines"), QStringLiteral("reminders"),
                         QStringLiteral("meetings"), QStringLiteral("archive"),  QStringLiteral("settings")};
// The subset of kPages that opens the main window. The remaining pages, such as "home", are passed
// to the notch as tabs, so a name added here must be in kPages as well.
const QStringList kWindowPages{QStringLiteral("archive"), QStringLiteral("settings")};

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Nothing when the caller named no workspace, which resolveWorkspace takes as the current one. A
// name that matches no workspace ends up there too, so these intents do not fail on an unknown
// name.
std::optional<QString> workspaceName(const IntentArguments &arguments)
{
    return arguments.text(QStringLiteral("workspace"));
}

// The stored item with the entity's UUID, in the first workspace that holds it.
template<class Item, class ItemsOf>
std::pair<WorkspaceData *, std::optional<Item>> findItem(IntentData &data, const QString &entityId, ItemsOf itemsOf)
{
    // The result is a pair that is either filled on both sides or empty on both, so callers test
    // only the item before using the workspace pointer. The item is a copy and stays usable after
    // the store changes; the workspace belongs to the request's data and must not outlive it.
    const auto uuid = itemUUID(entityId);
    if (!uuid)
        return {nullptr, std::nullopt};
    // Entities carry no workspace that could be used here, so the search goes through the
    // workspaces in list order. In the app, the first use of a workspace in a request reloads its
    // stores, so an item that another process removed is not found.
    for (WorkspaceData *space : data.allWorkspaces()) {
        for (const Item &item : itemsOf(*space)) {
            if (item.id == *uuid)
                return {space, item};
        }
    }
    return {nullptr, std::nullopt};
}

// These return the lists by value, since a lambda with a deduced return type drops references. The
// loop in findItem therefore walks its own list, not the store's.
auto allTodos = [](WorkspaceData &space) { return space.todos().items(); };
auto allRoutines = [](WorkspaceData &space) { return space.routines().list().items(); };
auto allReminders = [](WorkspaceData &space) { return space.reminders().list().items(); };

// The title the entity carries: as the query resolves it, else the stored one.
template<class Entity>
QString carriedTitle(const QList<Entity> &resolved, const QString &stored)
{
    // The entity's title can differ from the stored one, so the answer uses what the query gives.
    // The stored title is the fallback when the query finds nothing for the id.
    return resolved.isEmpty() ? stored : resolved.first().title;
}

IntentOutcome addTodo(IntentData &data, const IntentArguments &arguments)
{
    // The workspace is resolved first but tested only after the text checks, so an empty or
    // overlong text is reported even when the workspace folder cannot be used.
    WorkspaceData *space = data.resolveWorkspace(workspaceName(arguments));
    const QString text = arguments.text(QStringLiteral("text")).value_or(QString()).trimmed();
    if (text.isEmpty())
        return IntentOutcome::failed(QStringLiteral("The to-do is empty."));
    if (const auto problem = titleLengthProblem(text, "to-do title"))
        return IntentOutcome::failed(*problem);
    if (!space)
        return IntentOutcome::failed(QStringLiteral("Couldn't add the to-do."));
    // Asked before the change: when the stored file has a problem, the request ends with that
    // message and the store is left untouched.
    if (const auto problem = unreadable(space->todos().storedFile()))
        return IntentOutcome::failed(*problem);
    // The addition runs inside savedChange, so a problem it reports becomes the answer and the
    // request never claims a to-do it could not save.
    if (const auto problem = savedChange(space->todos(), [&] { space->todos().add(text); }))
        return IntentOutcome::failed(*problem);
    // The new to-do is read back as the last item, so this relies on the store adding at the end.
    // The test comes first because last() must not be called on an empty list.
    if (space->todos().items().isEmpty())
        return IntentOutcome::failed(QStringLiteral("Couldn't add the to-do."));
    const TodoEntity entity = todoEntity(space->workspace(), space->todos().items().last());
    // Both values go in through a single arg call, which replaces the markers in one pass. A to-do
    // whose text contains %2 is therefore quoted as typed.
    return IntentOutcome::done(QStringLiteral("Added %1 to your to-dos%2.").arg(quoted(text), data.workspaceSuffix(*space)),
                               entityMap(entity));
}

IntentOutcome showTodos(IntentData &data, const IntentArguments &arguments)
{
    WorkspaceData *space = data.resolveWorkspace(workspaceName(arguments));
    // A workspace that cannot be used gives success with an empty list rather than a failure, and
    // the value keeps its list type so that a caller can read it the same way in both cases.
    if (!space)
        return IntentOutcome::done({}, QVariant::fromValue(QList<QVariantMap>{}));
    QList<QVariantMap> list;
    // Uses visibleItems, not items as the lookup by id does, so a to-do can be missing from this
    // list and still be found when its id is passed to another intent.
    for (const TodoItem &item : space->todos().visibleItems())
        list.append(entityMap(todoEntity(space->workspace(), item)));
    return IntentOutcome::done(todosSummary(*space, data.workspaceSuffix(*space)), QVariant::fromValue(list));
}

// Complete, remove and edit share the lookup and the write.
template<class Change>
IntentOutcome changeTodo(IntentData &data, const IntentArguments &arguments, Change change)
{
    // A missing id becomes an empty string, which is no UUID, so it ends in the same "isn't in the
    // notch" answer as an unknown one.
    const QString id = arguments.text(QStringLiteral("todo")).value_or(QString());
    auto [space, item] = findItem<TodoItem>(data, id, allTodos);
    if (!item)
        return IntentOutcome::failed(kTodoGone);
    if (const auto problem = unreadable(space->todos().storedFile()))
        return IntentOutcome::failed(*problem);
    // Resolved before the change, because a removed to-do could no longer be looked up by its id.
    // This second search uses the stores that findItem already brought up to date, without another
    // reload.
    const QString title = carriedTitle(todoEntities(data, {id}), item->title);
    QString dialog;
    // The change returns the sentence to speak, and it is kept outside the lambda so that
    // savedChange can report on the write. The sentence is used only when no problem came back.
    if (const auto problem = savedChange(space->todos(), [&] { dialog = change(space->todos(), *item, title); }))
        return IntentOutcome::failed(*problem);
    return IntentOutcome::done(dialog);
}

IntentOutcome completeTodo(IntentData &data, const IntentArguments &arguments)
{
    return changeTodo(data, arguments, [](TodoStore &todos, const TodoItem &item, const QString &title) {
        // Sets the state rather than toggling it, so completing a to-do that is already done
        // leaves it done and gives the same answer.
        todos.setDone(item.id, true);
        return QStringLiteral("Done: %1.").arg(title);
    });
}

IntentOutcome removeTodo(IntentData &data, const IntentArguments &arguments)
{
    return changeTodo(data, arguments, [](TodoStore &todos, const TodoItem &item, const QString &title) {
        todos.remove(item.id);
        return QStringLiteral("Removed: %1.").arg(title);
    });
}

IntentOutcome editTodo(IntentData &data, const IntentArguments &arguments)
{
    // The new text is checked before the to-do is looked up. An empty text is therefore reported
    // as such even when the to-do is gone, and no workspace is opened for it.
    const QString text = arguments.text(QStringLiteral("text")).value_or(QString()).trimmed();
    if (text.isEmpty())
        return IntentOutcome::failed(QStringLiteral("The new text is empty."));
    if (const auto problem = titleLengthProblem(text, "to-do title"))
        return IntentOutcome::failed(*problem);
    // The old title is ignored because the answer quotes the new text. Capturing that text by
    // reference is fine since changeTodo runs the lambda before it returns.
    return changeTodo(data, arguments, [&text](TodoStore &todos, const TodoItem &item, const QString &) {
        todos.edit(item.id, text);
        return QStringLiteral("Changed to %1.").arg(quoted(text));
    });
}

IntentOutcome addToNote(IntentData &data, const IntentArguments &arguments)
{
    WorkspaceData *space = data.resolveWorkspace(workspaceName(arguments));
    const QString text = arguments.text(QStringLiteral("text")).value_or(QString());
    // Only the checks look at the trimmed text. The note's append gets the text as it was given,
    // with its outer spaces and line breaks, unlike titles, which are trimmed first.
    if (text.trimmed().isEmpty())
        return IntentOutcome::failed(QStringLiteral("There's nothing to add."));
    if (!space)
        return IntentOutcome::failed(QStringLiteral("Couldn't add to the note."));
    if (const auto problem = unreadable(space->note().storedFile()))
        return IntentOutcome::failed(*problem);
    if (const auto problem = noteInputProblem(text.trimmed()))
        return IntentOutcome::failed(*problem);
    if (const auto problem = savedChange(space->note(), [&] { space->note().append(text); }))
        return IntentOutcome::failed(*problem);
    return IntentOutcome::done(QStringLiteral("Added to your note%1.").arg(data.workspaceSuffix(*space)));
}

IntentOutcome showNote(IntentData &data, const IntentArguments &arguments)
{
    WorkspaceData *space = data.resolveWorkspace(workspaceName(arguments));
    // An empty string as the value, so that a caller expecting the note's text gets text here too.
    if (!space)
        return IntentOutcome::done({}, QString());
    return IntentOutcome::done(noteSummary(*space, data.workspaceSuffix(*space)), space->note().text());
}

IntentOutcome showRoutines(IntentData &data, const IntentArguments &arguments)
{
    WorkspaceData *space = data.resolveWorkspace(workspaceName(arguments));
    // The summary serves both as the spoken answer and as the value. Without a usable workspace
    // both are empty and the request still succeeds.
    const QString text = space ? routinesSummary(*space, data.workspaceSuffix(*space)) : QString();
    return IntentOutcome::done(text, text);
}

IntentOutcome showReminders(IntentData &data, const IntentArguments &arguments)
{
    WorkspaceData *space = data.resolveWorkspace(workspaceName(arguments));
    const QString text = space ? remindersSummary(*space, data.workspaceSuffix(*space)) : QString();
    return IntentOutcome::done(text, text);
}

IntentOutcome completeRoutine(IntentData &data, const IntentArguments &arguments)
{
    const QString id = arguments.text(QStringLiteral("routine")).value_or(QString());
    auto [space, item] = findItem<RoutineItem>(data, id, allRoutines);
    if (!item)
        return IntentOutcome::failed(kRoutineGone);
    // A routine that is not due this month is refused before anything is written, since done is
    // recorded for the current month. When no next month is known, the answer says "another
    // month".
    if (!item->isDueThisMonth())
        return IntentOutcome::failed(QStringLiteral("%1 isn't due this month (next: %2).")
                                         .arg(quoted(item->title), item->nextDueMonth().value_or(QStringLiteral("another month"))));
    RoutineStore &routines = space->routines();
    if (const auto problem = unreadable(routines.list().storedFile()))
        return IntentOutcome::failed(*problem);
    // Only the id is taken from the found item; it is a copy, so changing it would not reach the
    // store.
    if (const auto problem = savedChange(routines.list(), [&] { routines.setDone(item->id, true); }))
        return IntentOutcome::failed(*problem);
    return IntentOutcome::done(QStringLiteral("Done for this month: %1.").arg(item->title));
}

IntentOutcome addRoutine(IntentData &data, const IntentArguments &arguments)
{
    WorkspaceData *space = data.resolveWorkspace(workspaceName(arguments));
    const QString text = arguments.text(QStringLiteral("text")).value_or(QString()).trimmed();
    if (text.isEmpty())
        return IntentOutcome::failed(QStringLiteral("The routine is empty."));
    if (const auto problem = titleLengthProblem(text, "routine title"))
        return IntentOutcome::failed(*problem);
    if (!space)
        return IntentOutcome::failed(QStringLiteral("Couldn't add the routine."));
    RoutineStore &routines = space->routines();
    if (const auto problem = unreadable(routines.list().storedFile()))
        return IntentOutcome::failed(*problem);
    // Without a week the routine goes into the column of the current week.
    const qint64 asked = arguments.integer(QStringLiteral("week")).value_or(RoutineStore::currentWeekColumn());
    // Clamped while still 64 bits wide and only then narrowed, so a huge number becomes 4 instead
    // of wrapping round. A week of 0 gives 1, and 7 gives 4. The answer names the clamped week,
    // not the one asked for.
    const int week = static_cast<int>(std::clamp<qint64>(asked, 1, 4));
    if (const auto problem = savedChange(routines.list(), [&] { routines.add(text, week); }))
        return IntentOutcome::failed(*problem);
    if (routines.list().items().isEmpty())
        return IntentOutcome::failed(QStringLiteral("Couldn't add the routine."));
    const RoutineEntity entity = routineEntity(space->workspace(), routines.list().items().last());
    return IntentOutcome::done(QStringLiteral("Added %1 to week %2 of your routines%3.")
                                   .arg(quoted(text)).arg(week).arg(data.workspaceSuffix(*space)),
                               entityMap(entity));
}

IntentOutcome addReminder(IntentData &data, const IntentArguments &arguments)
{
    WorkspaceData *space = data.resolveWorkspace(workspaceName(arguments));
    const QString text = arguments.text(QStringLiteral("text")).value_or(QString()).trimmed();
    if (text.isEmpty())
        return IntentOutcome::failed(QStringLiteral("The reminder is empty."));
    if (const auto problem = titleLengthProblem(text, "reminder title"))
        return IntentOutcome::failed(*problem);
    // The date was checked as a valid ISO 8601 text before the intent runs, so the fallback to a
    // null date matters only for a call that skipped that check; the store's own refusal below
    // then decides.
    const QDateTime date = arguments.date(QStringLiteral("date")).value_or(QDateTime());
    if (!space)
        return IntentOutcome::failed(QStringLiteral("Couldn't add the reminder."));
    ReminderStore &reminders = space->reminders();
    if (const auto problem = unreadable(reminders.list().storedFile()))
        return IntentOutcome::failed(*problem);
    // The store refuses a date its file cannot hold; that is no reminder set.
    bool added = false;
    // Two separate failures can come out of this step: savedChange reports a problem with the
    // write, while the flag tells whether the store accepted the reminder. Both must be looked at
    // before the answer promises anything.
    if (const auto problem = savedChange(reminders.list(), [&] { added = reminders.add(text, date).has_value(); }))
        return IntentOutcome::failed(*problem);
    if (!added)
        return IntentOutcome::failed(QStringLiteral("Couldn't add the reminder."));
    // The label is lowered because it stands in the middle of the sentence. The date and text are
    // filled in together, so a marker inside the reminder's text is left alone.
    return IntentOutcome::done(
        QStringLiteral("I'll remind you %1: %2.").arg(Reminder::relativeDueLabel(date).toLower(), text));
}

IntentOutcome completeReminder(IntentData &data, const IntentArguments &arguments)
{
    const QString id = arguments.text(QStringLiteral("reminder")).value_or(QString());
    auto [space, item] = findItem<Reminder>(data, id, allReminders);
    if (!item)
        return IntentOutcome::failed(kReminderGone);
    ReminderStore &reminders = space->reminders();
    if (const auto problem = unreadable(reminders.list().storedFile()))
        return IntentOutcome::failed(*problem);
    // Taken before the change, as in changeTodo, so the answer names the reminder as it was when
    // the request found it.
    const QString title = carriedTitle(reminderEntities(data, {id}), item->title);
    if (const auto problem = savedChange(reminders.list(), [&] { reminders.setDone(item->id, true); }))
        return IntentOutcome::failed(*problem);
    return IntentOutcome::done(QStringLiteral("Done: %1.").arg(title));
}

IntentOutcome showNotch(IntentData &data, const IntentArguments &arguments)
{
    WorkspaceData *space = data.resolveWorkspace(workspaceName(arguments));
    QStringList parts;
    if (space) {
        const QString suffix = data.workspaceSuffix(*space);
        parts << todosSummary(*space, suffix) << routinesSummary(*space, suffix) << remindersSummary(*space, suffix);
        // Timers belong to no workspace, so their summary gets no suffix. They are still read only
        // when a workspace could be opened; otherwise the whole answer is empty.
        parts << timersSummary(data.timerStore()) << noteSummary(*space, suffix);
    }
    // A blank line separates the five summaries, which keep this order: to-dos, routines,
    // reminders, timers, note.
    const QString text = parts.join(QStringLiteral("\n\n"));
    return IntentOutcome::done(text, text);
}

IntentOutcome startTimer(IntentData &data, const IntentArguments &arguments)
{
    const double length = arguments.number(QStringLiteral("length")).value_or(0.0);
    // Checked before rounding: a length that is not a number or runs past a year is no timer.
    if (!std::isfinite(length) && length > 0)
        return IntentOutcome::failed(QStringLiteral("A timer can run for at most a year."));
    // Positive infinity has already been answered as too long, so what remains here is negative
    // infinity and NaN. NaN passes the test above because comparing it with 0 is false.
    if (!std::isfinite(length))
        return IntentOutcome::failed(QStringLiteral("The timer needs a length."));
    // Compared before rounding, so a length 0.4 seconds over the limit is refused; rounded first,
    // it would fall back to the limit and pass.
    if (length > TimerStore::maxDuration)
        return IntentOutcome::failed(QStringLiteral("A timer can run for at most a year."));
    const double seconds = std::round(length);
    // The lower limit is tested after rounding instead: 0.5 rounds to 1 and starts a timer of one
    // second, while 0.4 rounds to 0 and is refused, as is any negative length.
    if (seconds < 1)
        return IntentOutcome::failed(QStringLiteral("The timer needs a length."));
    TimerStore &timers = data.timerStore();
    if (const auto problem = unreadable(timers.list().storedFile()))
        return IntentOutcome::failed(*problem);
    const auto name = arguments.text(QStringLiteral("name"));
    // A timer needs no name, so a missing one is checked and stored as an empty string and the
    // answer then begins with the length.
    if (const auto problem = titleLengthProblem(name.value_or(QString()), "timer name"))
        return IntentOutcome::failed(*problem);
    bool started = false;
    if (const auto problem = savedChange(timers.list(), [&] { started = timers.start(name.value_or(QString()), seconds).has_value(); }))
        return IntentOutcome::failed(*problem);
    if (!started)
        return IntentOutcome::failed(QStringLiteral("Couldn't start the timer."));
    const QString prefix = name ? *name + QStringLiteral(": ") : QString();
    return IntentOutcome::done(prefix + TimerStore::durationLabel(seconds) + QStringLiteral(" timer started."));
}

IntentOutcome stopTimer(IntentData &data, const IntentArguments &arguments)
{
    TimerStore &timers = data.timerStore();
    const QList<CountdownTimer> &items = timers.items();
    const CountdownTimer *chosen = nullptr;
    if (const auto id = arguments.text(QStringLiteral("timer"))) {
        // A named timer that is gone must not stop another one.
        const QUuid uuid = QUuid::fromString(*id);
        for (const CountdownTimer &timer : items) {
            // A text that is no UUID parses to the null UUID. Testing for that keeps a malformed
            // id from matching a timer whose own id is null.
            if (!uuid.isNull() && timer.id == uuid) {
                chosen = &timer;
                break;
            }
        }
        if (!chosen)
            return IntentOutcome::failed(QStringLiteral("That timer isn't running anymore."));
    } else {
        // Without an id the timer that ends soonest is chosen. The comparison is strict, so with
        // 90, 30 and 30 seconds left the second timer wins, the first of the two equal ones.
        for (const CountdownTimer &timer : items) {
            if (!chosen || timer.timeLeft() < chosen->timeLeft())
                chosen = &timer;
        }
        if (!chosen)
            return IntentOutcome::failed(QStringLiteral("No timer is running."));
    }
    if (const auto problem = unreadable(timers.list().storedFile()))
        return IntentOutcome::failed(*problem);
    // Copied because chosen points into the list of timers, which stopping one changes. The answer
    // below still needs the timer's title after that.
    const CountdownTimer stopped = *chosen;
    if (const auto problem = savedChange(timers.list(), [&] { timers.stop(stopped.id); }))
        return IntentOutcome::failed(*problem);
    return IntentOutcome::done(QStringLiteral("Stopped: %1.").arg(timerEntity(stopped).title));
}

IntentOutcome startFocus(IntentData &data, const IntentArguments &)
{
    // Focus runs in the app only, so there is nothing to fall back on without a model. This
    // includes requests made through IntentRequest::onWriter, which carry none.
    if (!data.model())
        return IntentOutcome::failed(kOpenFirst);
    data.model()->startFocus();
    // Fixed text: startFocus returns nothing from which the answer could be built.
    return IntentOutcome::done(QStringLiteral("Focus started: 25 minutes, then a break."));
}

IntentOutcome startBreak(IntentData &data, const IntentArguments &arguments)
{
    if (!data.model())
        return IntentOutcome::failed(kOpenFirst);
    const auto minutes = arguments.integer(QStringLiteral("minutes"));
    // The range of 1 to 30 is enforced by intentCallProblem, so narrowing to int loses nothing for
    // a checked call. Without minutes the model uses its configured length.
    data.model()->startBreak(minutes ? std::optional<int>(static_cast<int>(*minutes)) : std::nullopt);
    return IntentOutcome::done(QStringLiteral("Take a breath."));
}

IntentOutcome switchWorkspace(IntentData &data, const IntentArguments &arguments)
{
    const QString id = arguments.text(QStringLiteral("workspace")).value_or(QString());
    // Unlike the optional workspace of other intents, an unknown one is an error here: falling
    // back to the current workspace would report a switch that did not happen.
    const auto found = findWorkspace(id, data.workspaceList());
    if (!found) {
        // Looks for a title to show instead of a bare id; when the query knows nothing either, the
        // answer repeats what the caller passed.
        const auto entity = workspaceEntities(data, {id});
        return IntentOutcome::failed(
            QStringLiteral("There's no workspace called %1.").arg(entity.isEmpty() ? id : entity.first().title));
    }
    if (data.model()) {
        data.model()->switchWorkspace(*found);
    } else {
        // Without the app the choice is stored as a default by id, not title, and sync is called
        // before the answer says that the notch has switched.
        Defaults::standard().setString(QStringLiteral("workspace"), found->id);
        Defaults::standard().sync();
    }
    return IntentOutcome::done(QStringLiteral("The notch now shows %1.").arg(found->title));
}

IntentOutcome openNotchWindow(IntentData &data, const IntentArguments &arguments)
{
    // Without an app this succeeds silently, unlike the focus and break intents, which ask for the
    // app to be opened.
    if (!data.model())
        return IntentOutcome::done({});
    const auto page = arguments.text(QStringLiteral("page"));
    // A missing page also goes to the notch, as an empty optional that lets it pick its own tab.
    // So "settings" opens the window, while "routines" and no page show the notch.
    if (page && kWindowPages.contains(*page))
        data.model()->openWindow(*page);
    else
        data.model()->showNotch(page);
    return IntentOutcome::done({});
}

IntentParameter workspaceParameter()
{
    return {QStringLiteral("workspace"), QStringLiteral("Workspace"), ParameterType::Entity, true, {}};
}

IntentParameter required(const char *name, const char *title, ParameterType type, const char *prompt)
{
    // The prompt becomes the message of a NeedsValue outcome when the parameter is missing, so it
    // has to be worded as a question to the user.
    return {QString::fromUtf8(name), QString::fromUtf8(title), type, false, QString::fromUtf8(prompt)};
}

IntentParameter optional(const char *name, const char *title, ParameterType type)
{
    return {QString::fromUtf8(name), QString::fromUtf8(title), type, true, {}};
}

bool isInteger(const QVariant &value)
{
    // Compares the stored type instead of asking whether the value converts, because QVariant
    // would also turn the text "5", a boolean or 2.7 into an integer. Those are refused.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Nothing when the value fits the type; else why not.
std::optional<QString> typeProblem(const IntentParameter &parameter, const QVariant &value)
{
    const bool isText = value.metaType().id() == QMetaType::QString;
    switch (parameter.type) {
    case ParameterType::Text:
    case ParameterType::Entity:
        if (isText)
            return std::nullopt;
        break;
    case ParameterType::Page:
        // A text that names no page gets a message listing the valid ones. A value that is not
        // text leaves the switch and gets the general message at the end, and dates work the same
        // way.
        if (isText && kPages.contains(value.toString()))
            return std::nullopt;
        if (isText)
            return QStringLiteral("\"%1\" isn't a page: use one of %2.").arg(value.toString(), kPages.join(QStringLiteral(", ")));
        break;
    case ParameterType::Date:
        if (isText && QDateTime::fromString(value.toString(), Qt::ISODate).isValid())
            return std::nullopt;
        if (isText)
            return QStringLiteral("\"%1\" isn't an ISO 8601 date.").arg(value.toString());
        break;
    case ParameterType::Integer:
        if (isInteger(value))
            return std::nullopt;
        break;
    case ParameterType::Length:
        // Whole numbers are accepted for a length as well, since a caller may pass 90 as an
        // integer; number() later reads it as 90.0.
        if (isInteger(value) || value.metaType().id() == QMetaType::Double)
            return std::nullopt;
        break;
    }
    return QStringLiteral("The parameter \"%1\" has the wrong type.").arg(parameter.name);
}

} // namespace

template<class Read>
auto IntentArguments::read(const QString &name, Read read) const -> std::optional<decltype(read(QVariant()))>
{
    // Absence is the only case that gives nothing. A value that is present is converted whatever
    // its type, and QVariant gives 0 or an empty string where it cannot, so the type check has to
    // come before.
    const auto it = m_values.constFind(name);
    if (it == m_values.cend())
        return std::nullopt;
    return read(*it);
}

std::optional<QString> IntentArguments::text(const QString &name) const
{
    return read(name, [](const QVariant &value) { return value.toString(); });
}

std::optional<qint64> IntentArguments::integer(const QString &name) const
{
    return read(name, [](const QVariant &value) { return value.toLongLong(); });
}

std::optional<double> IntentArguments::number(const QString &name) const
{
    return read(name, [](const QVariant &value) { return value.toDouble(); });
}

std::optional<QDateTime> IntentArguments::date(const QString &name) const
{
    const auto date = read(name, [](const QVariant &value) { return QDateTime::fromString(value.toString(), Qt::ISODate); });
    // A text that is present but no valid date counts as missing, so callers never receive an
    // invalid date inside a filled optional.
    return date && date->isValid() ? date : std::nullopt;
}

const QList<IntentDefinition> &intentDefinitions()
{
    using T = ParameterType;
    // Built once on first use and never changed, so pointers into it from findIntent hold for the
    // rest of the run. Parameter names must match the keys the functions read. Their order matters
    // too: for EditTodoIntent with nothing given, the to-do is asked for before the new text.
    static const QList<IntentDefinition> definitions{
        {QStringLiteral("AddTodoIntent"), QStringLiteral("Add a To-do"),
         {required("text", "To-do", T::Text, "What's the to-do?"), workspaceParameter()}, addTodo},
        {QStringLiteral("ShowTodosIntent"), QStringLiteral("Show My To-dos"), {workspaceParameter()}, showTodos},
        {QStringLiteral("CompleteTodoIntent"), QStringLiteral("Mark a To-do as Done"),
         {required("todo", "To-do", T::Entity, "Which to-do?")}, completeTodo},
        {QStringLiteral("RemoveTodoIntent"), QStringLiteral("Remove a To-do"),
         {required("todo", "To-do", T::Entity, "Which to-do should I remove?")}, removeTodo},
        {QStringLiteral("EditTodoIntent"), QStringLiteral("Change a To-do"),
         {required("todo", "To-do", T::Entity, "Which to-do?"), required("text", "New Text", T::Text, "What should it say?")},
         editTodo},
        {QStringLiteral("AddToNoteIntent"), QStringLiteral("Add to My Quick Note"),
         {required("text", "Text", T::Text, "What should I add to the note?"), workspaceParameter()}, addToNote},
        {QStringLiteral("ShowNoteIntent"), QStringLiteral("Show My Quick Note"), {workspaceParameter()}, showNote},
        {QStringLiteral("ShowRoutinesIntent"), QStringLiteral("Show My Routines"), {workspaceParameter()}, showRoutines},
        {QStringLiteral("CompleteRoutineIntent"), QStringLiteral("Mark a Routine as Done"),
         {required("routine", "Routine", T::Entity, "Which routine?")}, completeRoutine},
        {QStringLiteral("AddRoutineIntent"), QStringLiteral("Add a Monthly Routine"),
         {required("text", "Routine", T::Text, "What's the routine?"), optional("week", "Week of the Month", T::Integer),
          workspaceParameter()},
         addRoutine},
        {QStringLiteral("AddReminderIntent"), QStringLiteral("Add a Reminder"),
         {required("text", "Reminder", T::Text, "What should I remind you about?"), required("date", "When", T::Date, "When?"),
          workspaceParameter()},
         addReminder},
        {QStringLiteral("ShowRemindersIntent"), QStringLiteral("Show My Reminders"), {workspaceParameter()}, showReminders},
        {QStringLiteral("CompleteReminderIntent"), QStringLiteral("Mark a Reminder as Done"),
         {required("reminder", "Reminder", T::Entity, "Which reminder?")}, completeReminder},
        {QStringLiteral("ShowNotchIntent"), QStringLiteral("Show What's in My Notch"), {workspaceParameter()}, showNotch},
        {QStringLiteral("StartTimerIntent"), QStringLiteral("Start a Timer"),
         {required("length", "Length", T::Length, "For how long?"), optional("name", "Name", T::Text)}, startTimer},
        {QStringLiteral("StopTimerIntent"), QStringLiteral("Stop a Timer"), {optional("timer", "Timer", T::Entity)}, stopTimer},
        {QStringLiteral("StartFocusIntent"), QStringLiteral("Start Focus"), {}, startFocus},
        {QStringLiteral("StartBreakIntent"), QStringLiteral("Take a Mind Break"), {optional("minutes", "Minutes", T::Integer)},
         startBreak},
        {QStringLiteral("SwitchWorkspaceIntent"), QStringLiteral("Switch Workspace"),
         {required("workspace", "Workspace", T::Entity, "Which workspace?")}, switchWorkspace},
        {QStringLiteral("OpenNotchWindowIntent"), QStringLiteral("Open Ombrel"), {optional("page", "Page", T::Page)},
         openNotchWindow},
    };
    return definitions;
}

const IntentDefinition *findIntent(const QString &name)
{
    // Names are compared exactly, including case. The reference returned by intentDefinitions
    // makes the address of an entry valid after the loop.
    for (const IntentDefinition &definition : intentDefinitions()) {
        if (definition.name == name)
            return &definition;
    }
    return nullptr;
}

std::optional<IntentOutcome> intentCallProblem(const QString &name, const QVariantMap &parameters)
{
    // Nothing returned means the call may be performed. The order of the checks decides which
    // problem is told: unknown intent, then unknown or mistyped parameters, then missing ones,
    // then the range of the break.
    const IntentDefinition *definition = findIntent(name);
    if (!definition)
        return IntentOutcome{Kind::InvalidArgs, {}, {}, QStringLiteral("There's no intent called \"%1\".").arg(name)};
    // The map is walked in key order, so with several wrong parameters the alphabetically first
    // one is reported, whatever order the caller used.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        const auto known = std::find_if(definition->parameters.cbegin(), definition->parameters.cend(),
                                        [&](const IntentParameter &p) { return p.name == it.key(); });
        if (known == definition->parameters.cend())
            return IntentOutcome{Kind::InvalidArgs, {}, {}, QStringLiteral("%1 has no parameter \"%2\".").arg(name, it.key())};
        if (const auto problem = typeProblem(*known, *it))
            return IntentOutcome{Kind::InvalidArgs, {}, {}, *problem};
    }
    // Asking for a value comes after the loop above, so the user is not prompted for one while
    // another part of the call is already known to be wrong.
    for (const IntentParameter &parameter : definition->parameters) {
        if (!parameter.optional && !parameters.contains(parameter.name))
            return IntentOutcome{Kind::NeedsValue, {}, {}, parameter.prompt};
    }
    // The one range refused here; the week of a routine is clamped and a timer's length is tested
    // when they run. The comparison uses 64 bits, before startBreak narrows the number, so 31 and
    // values too large for an int are refused alike.
    if (name == QLatin1String("StartBreakIntent") && parameters.contains(QStringLiteral("minutes"))) {
        const qint64 minutes = parameters.value(QStringLiteral("minutes")).toLongLong();
        if (minutes < 1 || minutes > 30)
            return IntentOutcome{Kind::InvalidArgs, {}, {}, QStringLiteral("A mind break lasts 1 to 30 minutes.")};
    }
    return std::nullopt;
}

bool intentWrites(const QString &name)
{
    // Lists the intents that only read, so a name that is not here counts as writing and takes the
    // lock. A new intent left out is merely locked without need, while a writing one added here
    // would save without the lock.
    static const QStringList readers{QStringLiteral("ShowTodosIntent"),     QStringLiteral("ShowNoteIntent"),
                                     QStringLiteral("ShowRoutinesIntent"),  QStringLiteral("ShowRemindersIntent"),
                                     QStringLiteral("ShowNotchIntent"),     QStringLiteral("OpenNotchWindowIntent")};
    return !readers.contains(name);
}

bool intentActsOnApp(const QString &name)
{
    // Of these, focus and break fail without a running model, while switching the workspace then
    // writes the default instead.
    static const QStringList onApp{QStringLiteral("StartFocusIntent"), QStringLiteral("StartBreakIntent"),
                                   QStringLiteral("SwitchWorkspaceIntent")};
    return onApp.contains(name);
}

IntentOutcome performCheckedIntent(const QString &name, const QVariantMap &parameters, IntentData &data)
{
    // The name must belong to a known intent, since the result of the lookup is used directly.
    // Calls that went through intentCallProblem meet this.
    return findIntent(name)->perform(data, IntentArguments(parameters));
}

IntentOutcome performCheckedIntent(const QString &name, const QVariantMap &parameters, const QString &dataFolder)
{
    // The data object lives until the outcome has been made, so the lock it takes covers loading,
    // changing and saving. Intents that only read take none and need not wait for a writer.
    IntentData data(IntentRequest::here(), dataFolder, intentWrites(name) ? IntentData::Lock::Take : IntentData::Lock::None);
    // A null pointer means that no lock was asked for, which is fine for reading. A lock that was
    // asked for and not obtained ends the request before any store is opened.
    if (const DataFolderLock *lock = data.lock(); lock && !lock->held())
        return IntentOutcome::failed(QStringLiteral("Couldn't change anything: %1.").arg(lock->failure()));
    return performCheckedIntent(name, parameters, data);
}

IntentOutcome performIntent(const QString &name, const QVariantMap &parameters, const QString &dataFolder)
{
    // Checked before any data object exists, so a wrong call takes no lock and reads no files. The
    // problem is not const so that it can be moved out.
    if (auto problem = intentCallProblem(name, parameters))
        return std::move(*problem);
    return performCheckedIntent(name, parameters, dataFolder);
}

const QList<AppShortcut> &appShortcuts()
{
    // The first text of an entry must be a name from intentDefinitions. The phrases carry no
    // values, so running AddTodoIntent from one without parameters leads to its prompt, "What's
    // the to-do?", before anything is added.
    static const QList<AppShortcut> shortcuts{
        {QStringLiteral("ShowNotchIntent"), QStringLiteral("What's in My Notch"),
         {QStringLiteral("What's in my Ombrel"), QStringLiteral("Read my Ombrel"), QStringLiteral("Show my Ombrel")},
         QStringLiteral("rectangle.topthird.inset.filled")},
        {QStringLiteral("AddTodoIntent"), QStringLiteral("Add a To-do"),
         {QStringLiteral("Add a to-do in Ombrel"), QStringLiteral("Add a to-do to Ombrel"), QStringLiteral("Add a task in Ombrel"),
          QStringLiteral("New to-do in Ombrel")},
         QStringLiteral("checklist")},
        {QStringLiteral("ShowTodosIntent"), QStringLiteral("My To-dos"),
         {QStringLiteral("Show my to-dos in Ombrel"), QStringLiteral("What are my to-dos in Ombrel"),
          QStringLiteral("Read my Ombrel to-dos")},
         QStringLiteral("list.bullet")},
        {QStringLiteral("CompleteTodoIntent"), QStringLiteral("Mark To-do Done"),
         {QStringLiteral("Mark a to-do as done in Ombrel"), QStringLiteral("Tick off a to-do in Ombrel")},
         QStringLiteral("checkmark.circle")},
        {QStringLiteral("ShowRoutinesIntent"), QStringLiteral("My Routines"),
         {QStringLiteral("Show my routines in Ombrel"), QStringLiteral("What are my routines in Ombrel"),
          QStringLiteral("Read my Ombrel routines")},
         QStringLiteral("calendar")},
        {QStringLiteral("AddToNoteIntent"), QStringLiteral("Add to Note"),
         {QStringLiteral("Add to my note in Ombrel"), QStringLiteral("Add a note in Ombrel")}, QStringLiteral("note.text")},
        {QStringLiteral("ShowNoteIntent"), QStringLiteral("My Note"),
         {QStringLiteral("Read my note in Ombrel"), QStringLiteral("Show my Ombrel note")}, QStringLiteral("note.text")},
        {QStringLiteral("AddReminderIntent"), QStringLiteral("Add a Reminder"),
         {QStringLiteral("Add a reminder in Ombrel"), QStringLiteral("Remind me in Ombrel")}, QStringLiteral("bell")},
        {QStringLiteral("ShowRemindersIntent"), QStringLiteral("My Reminders"),
         {QStringLiteral("Show my reminders in Ombrel"), QStringLiteral("What are my reminders in Ombrel")},
         QStringLiteral("bell.badge")},
        {QStringLiteral("StartTimerIntent"), QStringLiteral("Start a Timer"),
         {QStringLiteral("Start a timer in Ombrel"), QStringLiteral("Set a timer in Ombrel")}, QStringLiteral("timer")},
    };
    return shortcuts;
}
