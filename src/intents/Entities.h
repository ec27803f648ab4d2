#pragma once

#include "store/CountdownTimer.h"
#include "store/Reminder.h"
#include "store/RoutineItem.h"
#include "store/TodoItem.h"
#include "store/Workspace.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <QVariantMap>

#include <optional>

// Small snapshots by which scripts and searches name an item; made when asked for, never updated.
// Item ids are "<workspace id>/<item UUID>", so the same UUID text names the item everywhere.
struct TodoEntity final
{
    QString id;
    QString title;
    bool isDone = false;
};

struct RoutineEntity final
{
    QString id;
    QString title;
    int week = 1;
};

struct ReminderEntity final
{
    QString id;
    QString title;
    QDateTime dueAt;
};

struct TimerEntity final
{
    QUuid id;
    QString title;
};

struct WorkspaceEntity final
{
    QString id;
    QString title;
};

// "<workspace id>/<UUID in upper case>".
QString itemEntityId(const Workspace &workspace, const QUuid &item);
// The last non-empty piece between slashes read as a UUID; nothing when it is not one.
std::optional<QUuid> itemUUID(const QString &entityId);

TodoEntity todoEntity(const Workspace &workspace, const TodoItem &item);
RoutineEntity routineEntity(const Workspace &workspace, const RoutineItem &item);
ReminderEntity reminderEntity(const Workspace &workspace, const Reminder &item);
// An empty title shows as "Timer".
TimerEntity timerEntity(const CountdownTimer &timer);
WorkspaceEntity workspaceEntity(const Workspace &workspace);

// The display subtitle: "Week 2", a reminder's due label; empty for the others.
QString subtitleOf(const RoutineEntity &entity);
QString subtitleOf(const ReminderEntity &entity);

// The entity as scripts get it: "id", "title" and its own fields (dates as ISO 8601 text).
QVariantMap entityMap(const TodoEntity &entity);
QVariantMap entityMap(const RoutineEntity &entity);
QVariantMap entityMap(const ReminderEntity &entity);
QVariantMap entityMap(const TimerEntity &entity);
QVariantMap entityMap(const WorkspaceEntity &entity);

// Whether the text holds the needle, ignoring case and diacritics on both sides. An empty needle
// is held by nothing.
bool textContains(const QString &text, const QString &needle);
// Case folded with the marks of decomposed letters dropped.
QString foldedText(const QString &text);
