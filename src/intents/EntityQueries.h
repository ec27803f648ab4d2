#pragma once

#include "intents/Entities.h"
#include "intents/IntentData.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The entity queries. `...Entities(ids)` searches every workspace and keeps the entities whose id
// is one of the ids, in search order, each once; `...Matching(text)` searches the current
// workspace's titles; `suggested...` gives what a picker offers. None fails: what matches
// nothing gives an empty list.
QList<TodoEntity> todoEntities(IntentData &data, const QStringList &ids);
QList<TodoEntity> todoEntitiesMatching(IntentData &data, const QString &text);
QList<TodoEntity> suggestedTodoEntities(IntentData &data);

QList<RoutineEntity> routineEntities(IntentData &data, const QStringList &ids);
QList<RoutineEntity> routineEntitiesMatching(IntentData &data, const QString &text);
// Due this month and not done yet, this week's column first.
QList<RoutineEntity> suggestedRoutineEntities(IntentData &data);

QList<ReminderEntity> reminderEntities(IntentData &data, const QStringList &ids);
QList<ReminderEntity> reminderEntitiesMatching(IntentData &data, const QString &text);
QList<ReminderEntity> suggestedReminderEntities(IntentData &data);

QList<TimerEntity> timerEntities(IntentData &data, const QStringList &ids);
QList<TimerEntity> timerEntitiesMatching(IntentData &data, const QString &text);
QList<TimerEntity> suggestedTimerEntities(IntentData &data);

// Only titles are matched, never ids.
QList<WorkspaceEntity> workspaceEntities(IntentData &data, const QStringList &ids);
QList<WorkspaceEntity> workspaceEntitiesMatching(IntentData &data, const QString &text);
QList<WorkspaceEntity> suggestedWorkspaceEntities(IntentData &data);

// The three requests by entity type name ("TodoEntity" …), as maps; nothing for an unknown type.
enum class EntityRequest { ForIds, Matching, Suggested };
std::optional<QList<QVariantMap>> queryEntityMaps(IntentData &data, const QString &type, EntityRequest request,
                                                  const QStringList &ids = {}, const QString &text = {});
