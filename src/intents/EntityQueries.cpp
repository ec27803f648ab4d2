/*
 * Answers three kinds of request for each entity type: by ids, by text, and as suggestions. Each
 * query first builds fresh entities from the stores reached through IntentData, then filters them
 * with the shared templates. For to-dos, routines and reminders, ids are looked up across the
 * workspaces, while text and suggestions stay within the one that resolveWorkspace() gives. Timers
 * and workspaces belong to no single workspace and are searched as whole lists. queryEntityMaps()
 * is the entry by type name: it picks the matching trio of functions and turns their result into
 * maps.
 */
#include "intents/EntityQueries.h"

#include "store/RoutineStore.h"

#include <QSet>

namespace {

// Results follow the order of the searched list, not of the requested ids, and ids that match
// nothing are silently left out. The comparison is exact, so an item id with its UUID in lower
// case does not match. Entities whose id is a QUuid are compared by its upper-case text without
// braces.
template<class Entity>
QList<Entity> keepIds(const QList<Entity> &searched, const QStringList &ids)
{
    const QSet<QString> wanted(ids.begin(), ids.end());
    QList<Entity> kept;
    QSet<QString> seen;
    for (const Entity &entity : searched) {
        QString id;
        if constexpr (std::is_same_v<decltype(entity.id), QUuid>)
            id = entity.id.toString(QUuid::WithoutBraces).toUpper();
        else
            id = entity.id;
        // The set of seen ids keeps the first entity when the searched list holds the same id
        // twice; repeated requested ids already collapse in the wanted set.
        if (wanted.contains(id) && !seen.contains(id)) {
            seen.insert(id);
            kept.append(entity);
        }
    }
    return kept;
}

// An empty text gives an empty list rather than everything, because textContains() refuses an
// empty needle.
template<class Entity>
QList<Entity> keepMatching(const QList<Entity> &searched, const QString &text)
{
    QList<Entity> kept;
    for (const Entity &entity : searched) {
        if (textContains(entity.title, text))
            kept.append(entity);
    }
    return kept;
}

// A null space gives an empty list, which lets callers pass the result of resolveWorkspace()
// straight in.
QList<TodoEntity> visibleTodos(WorkspaceData *space)
{
    QList<TodoEntity> entities;
    if (space) {
        for (const TodoItem &item : space->todos().visibleItems())
            entities.append(todoEntity(space->workspace(), item));
    }
    return entities;
}

QList<RoutineEntity> routinesOf(WorkspaceData *space)
{
    QList<RoutineEntity> entities;
    if (space) {
        for (const RoutineItem &item : space->routines().list().items())
            entities.append(routineEntity(space->workspace(), item));
    }
    return entities;
}

QList<ReminderEntity> visibleReminders(WorkspaceData *space)
{
    QList<ReminderEntity> entities;
    if (space) {
        for (const Reminder &item : space->reminders().visibleItems())
            entities.append(reminderEntity(space->workspace(), item));
    }
    return entities;
}

template<class Each>
auto acrossWorkspaces(IntentData &data, Each each)
{
    // The call inside decltype is never run; it only names the list type that the given function
    // returns, so the function must accept a WorkspaceData pointer.
    decltype(each(nullptr)) all;
    for (WorkspaceData *space : data.allWorkspaces())
        all += each(space);
    return all;
}

QList<TimerEntity> allTimers(IntentData &data)
{
    QList<TimerEntity> entities;
    for (const CountdownTimer &timer : data.timerStore().items())
        entities.append(timerEntity(timer));
    return entities;
}

QList<WorkspaceEntity> allWorkspaceEntities(IntentData &data)
{
    QList<WorkspaceEntity> entities;
    for (const Workspace &workspace : data.workspaceList())
        entities.append(workspaceEntity(workspace));
    return entities;
}

template<class Entity>
QList<QVariantMap> maps(const QList<Entity> &entities)
{
    QList<QVariantMap> out;
    for (const Entity &entity : entities)
        out.append(entityMap(entity));
    return out;
}

} // namespace

QList<TodoEntity> todoEntities(IntentData &data, const QStringList &ids)
{
    return keepIds(acrossWorkspaces(data, visibleTodos), ids);
}

QList<TodoEntity> todoEntitiesMatching(IntentData &data, const QString &text)
{
    return keepMatching(visibleTodos(data.resolveWorkspace()), text);
}

QList<TodoEntity> suggestedTodoEntities(IntentData &data)
{
    QList<TodoEntity> open;
    for (const TodoEntity &entity : visibleTodos(data.resolveWorkspace())) {
        if (!entity.isDone)
            open.append(entity);
    }
    return open;
}

QList<RoutineEntity> routineEntities(IntentData &data, const QStringList &ids)
{
    return keepIds(acrossWorkspaces(data, routinesOf), ids);
}

QList<RoutineEntity> routineEntitiesMatching(IntentData &data, const QString &text)
{
    return keepMatching(routinesOf(data.resolveWorkspace()), text);
}

QList<RoutineEntity> suggestedRoutineEntities(IntentData &data)
{
    WorkspaceData *space = data.resolveWorkspace();
    if (!space)
        return {};
    // Week and month are read once before the loop, so that all items are judged against the same
    // moment even if the date changes meanwhile.
    const int thisWeek = RoutineStore::currentWeekColumn();
    const QString month = RoutineStore::monthKey();
    QList<RoutineEntity> first;
    QList<RoutineEntity> rest;
    // Routines not due this month or already done in it are skipped; the others split into this
    // week's and the rest, each keeping its stored order. With the current week 2 and items of
    // weeks 1, 2, 3, 2, the result is 2, 2, 1, 3.
    for (const RoutineItem &item : space->routines().list().items()) {
        if (!item.isDueThisMonth() || item.doneMonths.contains(month))
            continue;
        (item.week == thisWeek ? first : rest).append(routineEntity(space->workspace(), item));
    }
    return first + rest;
}

QList<ReminderEntity> reminderEntities(IntentData &data, const QStringList &ids)
{
    return keepIds(acrossWorkspaces(data, visibleReminders), ids);
}

QList<ReminderEntity> reminderEntitiesMatching(IntentData &data, const QString &text)
{
    return keepMatching(visibleReminders(data.resolveWorkspace()), text);
}

QList<ReminderEntity> suggestedReminderEntities(IntentData &data)
{
    WorkspaceData *space = data.resolveWorkspace();
    QList<ReminderEntity> open;
    if (!space)
        return open;
    // The stored items are walked directly because a ReminderEntity does not carry the done flag
    // that this filter needs.
    for (const Reminder &item : space->reminders().visibleItems()) {
        if (!item.isDone)
            open.append(reminderEntity(space->workspace(), item));
    }
    return open;
}

QList<TimerEntity> timerEntities(IntentData &data, const QStringList &ids)
{
    // Ids are parsed and rewritten first, so lower-case or braced UUIDs find their timer too,
    // unlike the exact match for the other types. Text that is no UUID, and the all-zero UUID, are
    // dropped.
    QStringList normalised;
    for (const QString &id : ids) {
        const QUuid uuid = QUuid::fromString(id);
        if (!uuid.isNull())
            normalised.append(uuid.toString(QUuid::WithoutBraces).toUpper());
    }
    return keepIds(allTimers(data), normalised);
}

QList<TimerEntity> timerEntitiesMatching(IntentData &data, const QString &text)
{
    return keepMatching(allTimers(data), text);
}

QList<TimerEntity> suggestedTimerEntities(IntentData &data)
{
    return allTimers(data);
}

QList<WorkspaceEntity> workspaceEntities(IntentData &data, const QStringList &ids)
{
    return keepIds(allWorkspaceEntities(data), ids);
}

QList<WorkspaceEntity> workspaceEntitiesMatching(IntentData &data, const QString &text)
{
    return keepMatching(allWorkspaceEntities(data), text);
}

QList<WorkspaceEntity> suggestedWorkspaceEntities(IntentData &data)
{
    return allWorkspaceEntities(data);
}

std::optional<QList<QVariantMap>> queryEntityMaps(IntentData &data, const QString &type, EntityRequest request,
                                                  const QStringList &ids, const QString &text)
{
    // The three functions are passed by name, so none of them may be overloaded, or the auto
    // parameters could not be deduced. Only the one chosen by the request is called; ids matter
    // just for ForIds and text just for Matching. The overload of entityMap() follows from the
    // entity type, so every branch returns the same list of maps.
    const auto pick = [&](auto forIds, auto matching, auto suggested) {
        switch (request) {
        case EntityRequest::ForIds:
            return maps(forIds(data, ids));
        case EntityRequest::Matching:
            return maps(matching(data, text));
        case EntityRequest::Suggested:
            break;
        }
        return maps(suggested(data));
    };
    if (type == QLatin1String("TodoEntity"))
        return pick(todoEntities, todoEntitiesMatching, suggestedTodoEntities);
    if (type == QLatin1String("RoutineEntity"))
        return pick(routineEntities, routineEntitiesMatching, suggestedRoutineEntities);
    if (type == QLatin1String("ReminderEntity"))
        return pick(reminderEntities, reminderEntitiesMatching, suggestedReminderEntities);
    if (type == QLatin1String("TimerEntity"))
        return pick(timerEntities, timerEntitiesMatching, suggestedTimerEntities);
    if (type == QLatin1String("WorkspaceEntity"))
        return pick(workspaceEntities, workspaceEntitiesMatching, suggestedWorkspaceEntities);
    // Type names are compared exactly, with case. An unknown name gives no value at all, which a
    // caller can tell apart from the empty list of a known type without results.
    return std::nullopt;
}
