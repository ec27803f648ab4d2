/*
 * Presents the to-dos, reminders, monthly routines and quick notes of the workspaces as plain
 * maps, and carries out the assistant's changes on their stores. Queries build the maps afresh,
 * then filter and order them. Changes parse an id into a place (workspace, kind of list, item),
 * check the request, alter the store through savedChange and look the item up again, so the answer
 * shows what is stored. Refusals travel back as sentences, where an empty one means success. Ids
 * start with the workspace id and a '|', which the ordering and filtering by workspace rely on.
 */
#include "intents/AssistantSchema.h"

#include "intents/SavedChange.h"

#include "intents/Entities.h"
#include "intents/SiriSearch.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "store/FreshChange.h"
#include "store/RoutineStore.h"
#include "store/TextLimits.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {

const QString kAccountId = QStringLiteral("tolvane");
const QString kGone = QStringLiteral("That isn't in the notch anymore.");
const QString kWhen = QStringLiteral("When should I remind you?");

QString listName(SiriListKind kind)
{
    // Routines leave the switch for the last return, so a kind added without a case here would
    // also be called Monthly Routines.
    switch (kind) {
    case SiriListKind::todos:
        return QStringLiteral("To-dos");
    case SiriListKind::reminders:
        return QStringLiteral("Reminders");
    case SiriListKind::routines:
        break;
    }
    return QStringLiteral("Monthly Routines");
}

// There is a single account, the same for all folders.
QVariantMap accountMap()
{
    return {{"id", kAccountId}, {"name", QStringLiteral("Ombrel")}};
}

QDate today()
{
    return Clock::instance().now().date();
}

// Reads one whole number; a missing map, a missing key and a value that is no number all count as
// not given, so callers can fall back with value_or.
std::optional<int> component(const std::optional<QVariantMap> &components, const char *name)
{
    if (!components || !components->contains(QLatin1String(name)))
        return std::nullopt;
    bool ok = false;
    const int value = components->value(QLatin1String(name)).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<QVariantMap> mapParameter(const QVariantMap &parameters, const char *name)
{
    const QVariant value = parameters.value(QLatin1String(name));
    // Not given and given empty differ here. A value that is present but no map becomes an empty
    // map, which then has no components.
    if (!value.isValid())
        return std::nullopt;
    return value.toMap();
}

std::optional<QString> textParameter(const QVariantMap &parameters, const char *name)
{
    // A text that is present but empty is returned as such, so callers can tell it from one that
    // was not sent.
    if (!parameters.contains(QLatin1String(name)))
        return std::nullopt;
    return parameters.value(QLatin1String(name)).toString();
}

QVariantMap componentsOf(const QDateTime &stored)
{
    // Components are in local time, as dueDateFromComponents reads them. Seconds are left out.
    const QDateTime date = stored.toLocalTime();
    return {{"year", date.date().year()}, {"month", date.date().month()}, {"day", date.date().day()},
            {"hour", date.time().hour()}, {"minute", date.time().minute()}};
}

// Location triggers and repetitions other than monthly are refused.
QString scheduleRefusal(const QVariantMap &parameters)
{
    // Its presence alone refuses the request, whatever it holds.
    if (parameters.contains(QStringLiteral("locationTrigger")))
        return QStringLiteral("Ombrel reminders go off at a time, not at a place.");
    const auto recurrence = mapParameter(parameters, "recurrence");
    // No recurrence passes; one without a frequency, or with another such as "weekly", is refused.
    // The comparison is exact.
    if (recurrence && recurrence->value(QStringLiteral("frequency")).toString() != QStringLiteral("monthly"))
        return QStringLiteral("Ombrel repeats things only monthly, as Monthly Routines.");
    return {};
}

bool monthly(const QVariantMap &parameters)
{
    const auto recurrence = mapParameter(parameters, "recurrence");
    return recurrence && recurrence->value(QStringLiteral("frequency")).toString() == QStringLiteral("monthly");
}

int weekForDay(int day)
{
    // Days 1 to 7 are week 1, 8 to 14 week 2, 15 to 21 week 3 and all later ones week 4: day 29
    // gives 28 / 7 = 4, which is capped at 3 before 1 is added.
    return std::min((day - 1) / 7, 3) + 1;
}

QString routineRefusal(const RoutineItem &routine)
{
    return QStringLiteral("\"%1\" isn't due this month (next: %2).")
        .arg(routine.title, routine.nextDueMonth().value_or(QStringLiteral("another month")));
}

std::optional<RoutineItem> routineOf(const WorkspaceData &data, const QUuid &id)
{
    for (const RoutineItem &routine : data.routines().list().items()) {
        if (routine.id == id)
            return routine;
    }
    return std::nullopt;
}

} // namespace

std::optional<QDateTime> dueDateFromComponents(const std::optional<QVariantMap> &components)
{
    // Needs a day or an hour; a month, year or minute alone makes no date. What is missing comes
    // from today: {hour: 15} is today at 15:00, and {day: 5} is the 5th of this month at 9:00.
    const auto day = component(components, "day");
    const auto hour = component(components, "hour");
    if (!day && !hour)
        return std::nullopt;
    const QDate now = today();
    const QDate date(component(components, "year").value_or(now.year()), component(components, "month").value_or(now.month()),
                     day.value_or(now.day()));
    const QTime time = hour ? QTime(*hour, component(components, "minute").value_or(0)) : QTime(9, 0);
    // A date that does not exist, such as 30 February, or a time such as 25:00 gives none rather
    // than a shifted one. A moment already past is not refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QString siriItemText(const QString &title, const std::optional<QString> &note)
{
    // Title and note become one text, since the items have no note field to put it in: "Milk "
    // with " 2 litres" gives "Milk · 2 litres". A blank note adds no separator.
    const QString t = title.trimmed();
    const QString n = note ? note->trimmed() : QString();
    return n.isEmpty() ? t : t + QStringLiteral(" · ") + n;
}

namespace {

// What a title is called in the sentence that refuses a long one.
const char *titleKind(SiriListKind kind)
{
    switch (kind) {
    case SiriListKind::todos:
        return "to-do title";
    case SiriListKind::reminders:
        return "reminder title";
    case SiriListKind::routines:
        return "routine title";
    }
    return "title";
}

} // namespace

// The list of workspaces is taken once, here; names, searches and ids are judged by it for the
// life of the object, while the contents are fetched through `m_data`.
AssistantSchema::AssistantSchema(IntentData &data)
    : m_data(data)
    , m_workspaces(schemaWorkspaces(data.workspaceList()))
{
}

std::optional<AssistantSchema::Type> AssistantSchema::typeNamed(const QString &name)
{
    // Names are compared exactly; an unknown one gives none.
    static const QList<std::pair<QString, Type>> names{{"SiriReminder", Type::Reminder}, {"SiriList", Type::List},
                                                       {"SiriNote", Type::Note}, {"SiriFolder", Type::Folder},
                                                       {"SiriAccount", Type::Account}};
    for (const auto &[typeName, type] : names) {
        if (typeName == name)
            return type;
    }
    return std::nullopt;
}

Workspace AssistantSchema::current() const
{
    return m_data.currentWorkspace();
}

QVariantMap AssistantSchema::listMap(const SiriPlace &place) const
{
    QString name = listName(place.kind);
    // The workspace title is added only when there is more than one workspace to tell apart:
    // "To-dos" alone, else "To-dos · Work".
    if (m_workspaces.size() >= 2)
        name += QStringLiteral(" · ") + place.workspace.title;
    return {{"id", place.listID()}, {"name", name}, {"type", QStringLiteral("standard")}};
}

QVariantMap AssistantSchema::folderMap(const Workspace &workspace) const
{
    return {{"id", workspace.id}, {"name", workspace.title}, {"account", accountMap()}};
}

QVariantMap AssistantSchema::noteMap(const WorkspaceData &data) const
{
    QString name = QStringLiteral("Quick Note");
    if (m_workspaces.size() >= 2)
        name += QStringLiteral(" · ") + data.workspace().title;
    // A workspace has one note, so the note's id is the workspace id, the same as its folder's.
    return {{"id", data.workspace().id}, {"name", name}, {"content", data.note().text()},
            {"isPinned", true}, {"folder", folderMap(data.workspace())}};
}

QList<QVariantMap> AssistantSchema::itemsOf(WorkspaceData &data) const
{
    QList<QVariantMap> items;
    // Builds the keys that the three kinds share; each loop below adds its own dates. The id comes
    // from the same place type that parse reads back.
    const auto make = [&](SiriListKind kind, const QUuid &id, const QString &title, bool done) {
        const SiriPlace place{data.workspace(), kind, id};
        return QVariantMap{{"id", place.itemID()}, {"title", title}, {"isCompleted", done}, {"list", listMap(place)}};
    };
    // Only what the store counts as visible is offered. Since find goes through these maps too, a
    // hidden item can't be updated either.
    for (const TodoItem &todo : data.todos().visibleItems()) {
        QVariantMap item = make(SiriListKind::todos, todo.id, todo.title, todo.isDone);
        item.insert("creationDate", todo.createdAt.toString(Qt::ISODate));
        if (todo.doneAt)
            item.insert("completionDate", todo.doneAt->toString(Qt::ISODate));
        items.append(item);
    }
    for (const Reminder &reminder : data.reminders().visibleItems()) {
        QVariantMap item = make(SiriListKind::reminders, reminder.id, reminder.title, reminder.isDone);
        // Due dates go out as components, the form requests use, while creation and completion are
        // ISO texts.
        item.insert("dueDate", componentsOf(reminder.dueAt));
        if (reminder.doneAt)
            item.insert("completionDate", reminder.doneAt->toString(Qt::ISODate));
        items.append(item);
    }
    const QDate now = today();
    // A routine is completed or not for the current month only: it is done when this month's key
    // is among its done months.
    const QString key = RoutineStore::monthKey();
    for (const RoutineItem &routine : data.routines().list().items()) {
        QVariantMap item = make(SiriListKind::routines, routine.id, routine.title, routine.doneMonths.contains(key));
        // Due on the last day of its week column.
        const int day = routine.week >= 4 ? now.daysInMonth() : 7 * std::max(routine.week, 1);
        // Week 2 gives the 14th, and week 4 the 28th to 31st depending on the month. weekForDay
        // turns these days back into the same week, so a date sent back unchanged doesn't move the
        // routine.
        item.insert("dueDate", QVariantMap{{"year", now.year()}, {"month", now.month()}, {"day", day}});
        item.insert("recurrence", QVariantMap{{"frequency", QStringLiteral("monthly")}, {"interval", 1}});
        // No months, or an empty list, means no restriction and so no note. A copy is sorted, and
        // the stored order stays as it is.
        if (routine.months && !routine.months->isEmpty()) {
            QList<int> months = *routine.months;
            std::sort(months.begin(), months.end());
            QStringList names;
            // A number outside 1 to 12 has no month name and is shown as the number: 10 and 1 read
            // "Only in Jan, Oct" in English.
            for (const int month : months)
                names << (month >= 1 && month <= 12 ? QLocale().monthName(month, QLocale::ShortFormat) : QString::number(month));
            item.insert("note", QStringLiteral("Only in ") + names.join(QStringLiteral(", ")));
        }
        items.append(item);
    }
    return items;
}

// Leaves out a workspace whose id contains '|', as that character ends the workspace part of an id
// and its items could not be told apart. The pointers belong to `m_data`.
QList<WorkspaceData *> AssistantSchema::spaces()
{
    QList<WorkspaceData *> kept;
    for (WorkspaceData *data : m_data.allWorkspaces()) {
        if (!data->workspace().id.contains(QLatin1Char('|')))
            kept.append(data);
    }
    return kept;
}

QList<QVariantMap> AssistantSchema::allReminders()
{
    QList<QVariantMap> all;
    for (WorkspaceData *data : spaces())
        all += itemsOf(*data);
    return all;
}

QList<QVariantMap> AssistantSchema::allLists()
{
    // Each workspace has its three lists even when they are empty; a place without an item stands
    // for the list itself.
    QList<QVariantMap> lists;
    for (const Workspace &workspace : m_workspaces) {
        for (const SiriListKind kind : {SiriListKind::todos, SiriListKind::reminders, SiriListKind::routines})
            lists.append(listMap({workspace, kind, std::nullopt}));
    }
    return lists;
}

namespace {

// The result keeps the order of `values`, not of `ids`. Ids that match nothing are dropped without
// an error, and one asked for twice comes back once.
QList<QVariantMap> keepIds(const QList<QVariantMap> &values, const QStringList &ids)
{
    QList<QVariantMap> kept;
    for (const QVariantMap &value : values) {
        if (ids.contains(value.value("id").toString()))
            kept.append(value);
    }
    return kept;
}

void siriLog(const QString &line)
{
    logLine(QStringLiteral("siri: ") + line);
}

// Search texts are personal: the log keeps their length only.
QString searchLine(const QString &what, const QString &text)
{
    return QStringLiteral("%1 matching a text of %2 characters").arg(what).arg(text.size());
}

// The values of the current workspace first, both groups in their order.
QList<QVariantMap> currentFirst(const QList<QVariantMap> &values, const QString &workspaceId)
{
    QList<QVariantMap> first;
    QList<QVariantMap> rest;
    // The '|' belongs to the prefix: without it workspace "a" would also claim the items of
    // workspace "ab".
    const QString prefix = workspaceId + QLatin1Char('|');
    for (const QVariantMap &value : values)
        (value.value("id").toString().startsWith(prefix) ? first : rest).append(value);
    return first + rest;
}

} // namespace

QList<QVariantMap> AssistantSchema::forIds(Type type, const QStringList &ids)
{
    switch (type) {
    case Type::Reminder:
        siriLog(QStringLiteral("items for %1 ids").arg(ids.size()));
        // Completed items are found by id too, though suggested leaves them out, so an item the
        // caller already holds still resolves after it is done.
        return keepIds(allReminders(), ids);
    case Type::List:
        siriLog(QStringLiteral("lists for %1 ids").arg(ids.size()));
        return keepIds(allLists(), ids);
    case Type::Note:
    case Type::Folder:
    case Type::Account:
        break;
    }
    // For these types suggested returns every value, so it serves as the full set to pick from.
    return keepIds(suggested(type), ids);
}

QList<QVariantMap> AssistantSchema::matching(Type type, const QString &text)
{
    switch (type) {
    case Type::Reminder:
        return matchingItems(text);
    case Type::List:
        return matchingLists(text);
    case Type::Account:
        return {};
    case Type::Note:
    case Type::Folder:
        break;
    }
    QList<QVariantMap> kept;
    // Notes match by name or content, folders by name only.
    for (const QVariantMap &value : suggested(type)) {
        if (textContains(value.value("name").toString(), text)
            || (type == Type::Note && textContains(value.value("content").toString(), text)))
            kept.append(value);
    }
    return kept;
}

// Lists answer the lists and workspaces a search names, within the current workspace unless it
// names one; a text naming neither matches list names.
QList<QVariantMap> AssistantSchema::matchingLists(const QString &text)
{
    siriLog(searchLine(QStringLiteral("lists"), text));
    const SiriSearch search = SiriSearch::parse(text, m_workspaces, Clock::instance().now());
    const QList<QVariantMap> lists = suggested(Type::List);
    QList<QVariantMap> kept;
    // With neither a kind nor a workspace recognised, the text is looked for in the list names of
    // all workspaces, not just the current one.
    if (search.kinds.isEmpty() && search.workspaces.isEmpty()) {
        for (const QVariantMap &list : lists) {
            if (textContains(list.value("name").toString(), text))
                kept.append(list);
        }
        return kept;
    }
    // A text that names only the reminders gives the reminders list of the current workspace; one
    // that names only the workspace Work gives all three lists of Work.
    const QString prefix = current().id + QLatin1Char('|');
    for (const QVariantMap &list : lists) {
        const QString id = list.value("id").toString();
        const auto place = parse(id);
        if (!place || (!search.kinds.isEmpty() && !search.kinds.contains(place->kind))
            || (!search.workspaces.isEmpty() && !search.workspaces.contains(place->workspace.id)))
            continue;
        if (search.workspaces.isEmpty() && !id.startsWith(prefix))
            continue;
        kept.append(list);
    }
    return kept;
}

// Items whose title holds the whole text come first; a text that names no list, workspace or
// dates stops there. Otherwise the search's matches follow, the current workspace's first.
QList<QVariantMap> AssistantSchema::matchingItems(const QString &text)
{
    siriLog(searchLine(QStringLiteral("items"), text));
    // Fetched once and used for both passes, so the ids gathered in the first still fit the items
    // in the second.
    const QList<QVariantMap> all = allReminders();
    QList<QVariantMap> titled;
    QSet<QString> titledIds;
    for (const QVariantMap &item : all) {
        if (textContains(item.value("title").toString(), text)) {
            titled.append(item);
            titledIds.insert(item.value("id").toString());
        }
    }
    const SiriSearch search = SiriSearch::parse(text, m_workspaces, Clock::instance().now());
    // A plain text that hits a title is answered with those titles alone. If no title holds it
    // whole, the search below still tries it.
    if (!search.hasFilter() && !search.words.isEmpty() && !titled.isEmpty())
        return titled;
    const QString currentId = current().id;
    QList<QVariantMap> here;
    QList<QVariantMap> elsewhere;
    for (const QVariantMap &item : all) {
        const QString id = item.value("id").toString();
        // Items already in `titled` are skipped, so none is listed twice.
        if (titledIds.contains(id) || !search.matches(item, m_workspaces))
            continue;
        const auto place = parse(id);
        (place && place->workspace.id == currentId ? here : elsewhere).append(item);
    }
    const QList<QVariantMap> found = titled + here + elsewhere;
    siriLog(QStringLiteral("found %1").arg(found.size()));
    return found;
}

QList<QVariantMap> AssistantSchema::suggested(Type type)
{
    QList<QVariantMap> values;
    // Reminders leave out what is completed; the other types give all they have. Notes and folders
    // keep the workspace order, as their ids carry no '|' for currentFirst to go by.
    switch (type) {
    case Type::Reminder:
        siriLog(QStringLiteral("suggested items"));
        for (const QVariantMap &item : allReminders()) {
            if (!item.value("isCompleted").toBool())
                values.append(item);
        }
        return currentFirst(values, current().id);
    case Type::List:
        return currentFirst(allLists(), current().id);
    case Type::Note:
        for (WorkspaceData *data : spaces())
            values.append(noteMap(*data));
        return values;
    case Type::Folder:
        for (const Workspace &workspace : m_workspaces)
            values.append(folderMap(workspace));
        return values;
    case Type::Account:
        break;
    }
    return {accountMap()};
}

// Builds all items again and compares ids, so after a change it shows the state the stores now
// hold. None means the item was deleted or is not visible.
std::optional<QVariantMap> AssistantSchema::find(const SiriPlace &place)
{
    const QString id = place.itemID();
    for (const QVariantMap &item : allReminders()) {
        if (item.value("id").toString() == id)
            return item;
    }
    return std::nullopt;
}

WorkspaceData *AssistantSchema::spaceOf(const SiriPlace &place)
{
    // May be null when the workspace can't be opened; callers test it.
    return m_data.resolveWorkspace(place.workspace.id);
}

// Adds one item to the list that `place` names and answers with its map. `due` is required for a
// reminder, picks the week of a routine and is ignored for a to-do.
AssistantSchema::Result AssistantSchema::add(const QString &text, const SiriPlace &place,
                                             const std::optional<QVariantMap> &due)
{
    // Checked before a workspace is opened. The move in updateReminder relies on this, as its own
    // checks don't measure the title.
    if (const auto problem = titleLengthProblem(text, titleKind(place.kind)))
        return {{}, *problem};
    WorkspaceData *data = spaceOf(place);
    std::optional<QUuid> id;
    switch (place.kind) {
    case SiriListKind::todos: {
        if (!data || text.trimmed().isEmpty())
            return {{}, QStringLiteral("Couldn't add the to-do.")};
        // The id is not taken from add, so growth is the proof: if the count went from 4 to 5, the
        // last item is the new one. This holds only while the store appends at the end. No growth
        // means nothing was added.
        const qsizetype before = data->todos().items().size();
        if (const auto problem = savedChange(data->todos(), [&] { data->todos().add(text); }))
            return {{}, *problem};
        if (data->todos().items().size() > before)
            id = data->todos().items().last().id;
        if (!id)
            return {{}, QStringLiteral("Couldn't add the to-do.")};
        break;
    }
    case SiriListKind::reminders: {
        const auto date = dueDateFromComponents(due);
        if (!date)
            return {{}, kWhen};
        if (!data)
            return {{}, QStringLiteral("Couldn't add the reminder.")};
        // `id` is set inside the change, so it is read only after savedChange has reported no
        // problem; an empty id then means the store declined the item.
        if (const auto problem = savedChange(data->reminders().list(), [&] { id = data->reminders().add(text, *date); }))
            return {{}, *problem};
        if (!id)
            return {{}, QStringLiteral("Couldn't add the reminder.")};
        break;
    }
    case SiriListKind::routines: {
        // No date is needed: {day: 16} gives week 3, and without a day the week of today is used.
        const int week = weekForDay(component(due, "day").value_or(today().day()));
        if (!data)
            return {{}, QStringLiteral("Couldn't add the routine.")};
        if (const auto problem = savedChange(data->routines().list(), [&] { id = data->routines().add(text, week); }))
            return {{}, *problem};
        if (!id)
            return {{}, QStringLiteral("Couldn't add the routine.")};
        break;
    }
    }
    SiriPlace added = place;
    // Each case above returns unless it has an id, so it is set here.
    added.item = *id;
    const auto item = find(added);
    return {item.value_or(QVariantMap{}), item ? QString() : kGone};
}

// Refuses what can't be scheduled, settles the text, then chooses the list: the one asked for, or
// one picked by the date and the recurrence. The adding itself, with its checks of title and date,
// is left to add.
AssistantSchema::Result AssistantSchema::createReminder(const QVariantMap &parameters)
{
    if (const QString refusal = scheduleRefusal(parameters); !refusal.isEmpty())
        return {{}, refusal};
    const QString text = siriItemText(parameters.value("title").toString(), textParameter(parameters, "note"));
    if (text.isEmpty())
        return {{}, QStringLiteral("What should it say?")};
    const auto due = mapParameter(parameters, "dueDate");
    const auto list = textParameter(parameters, "list");
    // An id that can't be read leaves `place` empty, the same as no list.
    std::optional<SiriPlace> place = list ? parse(*list) : std::nullopt;
    if (place) {
        // The id may be that of an item; the new one then goes into the same list.
        place->item.reset();
    } else {
        const Workspace workspace = current();
        // Only an hour makes it a timed reminder: {day: 5, hour: 15} goes to Reminders, {day: 5}
        // alone to To-dos. A monthly recurrence overrides both, but only when no list was sent.
        const bool timed = component(due, "hour").has_value();
        place = SiriPlace{workspace, timed ? SiriListKind::reminders : SiriListKind::todos, std::nullopt};
        if (!list && monthly(parameters))
            place->kind = SiriListKind::routines;
    }
    return add(text, *place, due);
}

// Works in two halves: first every request is checked against the item as it is, then the move or
// new title, the date and the done state are applied in that order. Each is a saved change of its
// own, so a save that fails ends the update with the earlier ones already made.
AssistantSchema::Result AssistantSchema::updateReminder(const QVariantMap &parameters)
{
    if (const QString refusal = scheduleRefusal(parameters); !refusal.isEmpty())
        return {{}, refusal};
    const auto target = parse(parameters.value("target").toString());
    if (!target || !target->item)
        return {{}, kGone};
    // The old title and date are needed below when the item moves to another list and the request
    // doesn't give new ones.
    const auto item = find(*target);
    if (!item)
        return {{}, kGone};
    const auto title = textParameter(parameters, "title");
    const auto due = mapParameter(parameters, "dueDate");
    const auto list = textParameter(parameters, "list");
    // Whether the done state was sent is kept apart from its value, since a missing value also
    // reads as false and would reopen a finished item.
    const bool hasDone = parameters.contains(QStringLiteral("isCompleted"));
    const bool done = parameters.value(QStringLiteral("isCompleted")).toBool();

    // Every check that can refuse comes first, so a refused update leaves everything as it was.
    std::optional<SiriPlace> moveTo = list ? parse(*list) : std::nullopt;
    // Naming the list the item is already in is no move; going through with it would add a copy
    // under a new id and delete the original.
    if (moveTo && moveTo->workspace.id == target->workspace.id && moveTo->kind == target->kind)
        moveTo.reset();
    if (moveTo) {
        moveTo->item.reset();
        // A blank title means the old one stays; it never empties the item.
        const QString text = title && !title->trimmed().isEmpty() ? *title : item->value("title").toString();
        // The old date goes along when none is sent. A week 2 routine carries the 14th without an
        // hour, so as a reminder it is due at 9:00 that day; a to-do carries no date and is
        // refused with the question when.
        const std::optional<QVariantMap> moveDue = due ? due : mapParameter(*item, "dueDate");
        if (text.trimmed().isEmpty())
            return {{}, QStringLiteral("Couldn't add the %1.").arg(moveTo->kind == SiriListKind::todos ? "to-do"
                                                                  : moveTo->kind == SiriListKind::reminders ? "reminder" : "routine")};
        if (moveTo->kind == SiriListKind::reminders && !dueDateFromComponents(moveDue))
            return {{}, kWhen};
    } else if (due && !list) {
        switch (target->kind) {
        case SiriListKind::todos:
            return {{}, QStringLiteral("To-dos in the notch have no date. Put it in Reminders to set a time.")};
        case SiriListKind::reminders:
            if (!dueDateFromComponents(due))
                return {{}, kWhen};
            break;
        case SiriListKind::routines:
            // A routine is placed by its week, so only the day counts; an hour alone can't move
            // it.
            if (!component(due, "day"))
                return {{}, QStringLiteral("Which day of the month?")};
            break;
        }
    }
    // Only ticking off is checked. Clearing the done state of a routine is let through in any
    // month.
    if (hasDone && done && !moveTo && target->kind == SiriListKind::routines) {
        if (WorkspaceData *data = spaceOf(*target)) {
            const auto routine = routineOf(*data, *target->item);
            if (routine && !routine->isDueThisMonth())
                return {{}, routineRefusal(*routine)};
        }
    }

    // Follows the item: after a move it names the new copy, and the done state and the final
    // lookup below must use that one.
    SiriPlace place = *target;
    if (moveTo) {
        const QString text = title && !title->trimmed().isEmpty() ? *title : item->value("title").toString();
        // The copy is added before the original is removed, so a failed add leaves the item where
        // it was. The other order could lose it.
        const Result added = add(text, *moveTo, due ? due : mapParameter(*item, "dueDate"));
        if (!added.failure.isEmpty())
            return added;
        // Not removed where it was: the copy goes again, so the item is not in both places.
        if (const QString failure = deleteReminders({target->itemID()}); !failure.isEmpty()) {
            if (const auto copy = parse(added.value.value("id").toString()))
                deleteReminders({copy->itemID()});
            return {{}, failure};
        }
        const auto moved = parse(added.value.value("id").toString());
        if (!moved)
            return added;
        place = *moved;
    } else if (title && !title->trimmed().isEmpty()) {
        // The first thing done when the item stays in its list, so a title that is too long leaves
        // the date and done state untouched as well.
        if (const auto problem = titleLengthProblem(*title, titleKind(place.kind)))
            return {{}, *problem};
        if (WorkspaceData *data = spaceOf(place)) {
            std::optional<QString> problem;
            switch (place.kind) {
            case SiriListKind::todos:
                problem = savedChange(data->todos(), [&] { data->todos().edit(*place.item, *title); });
                break;
            case SiriListKind::reminders:
                problem = savedChange(data->reminders().list(), [&] {
                    const FreshChange fresh(data->reminders().list());
                    // The title is changed on a copy of the whole list, which is then committed in
                    // one go; an id that is not found leaves the copy as it was.
                    QList<Reminder> items = data->reminders().list().items();
                    for (Reminder &reminder : items) {
                        if (reminder.id == *place.item) {
                            reminder.title = *title;
                            break;
                        }
                    }
                    data->reminders().list().commit(items);
                });
                break;
            case SiriListKind::routines:
                problem = savedChange(data->routines().list(), [&] { data->routines().rename(*place.item, *title); });
                break;
            }
            if (problem)
                return {{}, *problem};
        }
    }
    if (due && !list) {
        if (WorkspaceData *data = spaceOf(place)) {
            std::optional<QString> problem;
            // No case for to-dos: a date for one was refused above. The dereferenced date and day
            // rest on the checks made there, so those must stay in step with this part.
            if (place.kind == SiriListKind::reminders) {
                problem = savedChange(data->reminders().list(),
                                      [&] { data->reminders().reschedule(*place.item, *dueDateFromComponents(due)); });
            } else if (place.kind == SiriListKind::routines) {
                problem = savedChange(data->routines().list(),
                                      [&] { data->routines().move(*place.item, weekForDay(*component(due, "day"))); });
            }
            if (problem)
                return {{}, *problem};
        }
    }
    if (hasDone) {
        if (WorkspaceData *data = spaceOf(place)) {
            std::optional<QString> problem;
            switch (place.kind) {
            case SiriListKind::todos:
                // The sent value is passed on as it is, so the same call finishes and reopens an
                // item.
                problem = savedChange(data->todos(), [&] { data->todos().setDone(*place.item, done); });
                break;
            case SiriListKind::reminders:
                problem = savedChange(data->reminders().list(), [&] { data->reminders().setDone(*place.item, done); });
                break;
            case SiriListKind::routines:
                problem = savedChange(data->routines().list(), [&] { data->routines().setDone(*place.item, done); });
                break;
            }
            if (problem)
                return {{}, *problem};
        }
    }
    // Read back rather than pieced together from the request, so the answer shows what the stores
    // made of it.
    const auto result = find(place);
    return {result.value_or(QVariantMap{}), result ? QString() : kGone};
}

// Removes each item as a saved change of its own and answers the first problem, or an empty text.
// updateReminder also uses it, both to finish a move and to take a copy back.
QString AssistantSchema::deleteReminders(const QStringList &ids)
{
    QString failure;
    for (const QString &id : ids) {
        const auto place = parse(id);
        // Ids that can't be read, ids of lists and, below, workspaces that don't open are passed
        // over without a failure. A list id therefore never empties the list.
        if (!place || !place->item)
            continue;
        WorkspaceData *data = spaceOf(*place);
        if (!data)
            continue;
        std::optional<QString> problem;
        switch (place->kind) {
        case SiriListKind::todos:
            problem = savedChange(data->todos(), [&] { data->todos().remove(*place->item); });
            break;
        case SiriListKind::reminders:
            problem = savedChange(data->reminders().list(), [&] { data->reminders().remove(*place->item); });
            break;
        case SiriListKind::routines:
            problem = savedChange(data->routines().list(), [&] { data->routines().remove(*place->item); });
            break;
        }
        // The others are still removed; the first reason is the answer.
        if (problem && failure.isEmpty())
            failure = *problem;
    }
    return failure;
}

// Makes no separate note: the text is appended to the quick note of the chosen workspace, and the
// answer holds that whole note.
AssistantSchema::Result AssistantSchema::createNote(const QVariantMap &parameters)
{
    std::optional<Workspace> workspace;
    if (const auto folder = textParameter(parameters, "folder"))
        workspace = findWorkspace(*folder, m_workspaces);
    // A folder that is not found is treated like none: both ask for the workspace without an id.
    WorkspaceData *data = m_data.resolveWorkspace(workspace ? std::optional<QString>(workspace->id) : std::nullopt);
    const QString n = parameters.value("name").toString().trimmed();
    const QString c = parameters.value("content").toString().trimmed();
    QStringList lines;
    // The name becomes a first line unless the content already begins with it: "Shop" and "milk"
    // give two lines, "Shop" and "Shop: milk" only the content. With one of them blank the other
    // is used alone.
    if (!n.isEmpty() && !c.isEmpty() && !c.startsWith(n))
        lines << n << c;
    else
        lines << (c.isEmpty() ? n : c);
    // With both blank the list holds one empty line; removing it lets the check below see that
    // there is nothing to add.
    lines.removeAll(QString());
    if (lines.isEmpty())
        return {{}, QStringLiteral("What should the note say?")};
    if (!data)
        return {{}, QStringLiteral("Couldn't open the note.")};
    const QString added = lines.join(QLatin1Char('\n'));
    if (const auto problem = noteInputProblem(added))
        return {{}, *problem};
    if (const auto problem = savedChange(data->note(), [&] { data->note().append(added); }))
        return {{}, *problem};
    return {noteMap(*data), {}};
}
