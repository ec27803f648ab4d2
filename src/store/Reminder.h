#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// One reminder of a workspace. `doneAt` is present only while `isDone`; a hand-edited file may
// break that, and the ordering rules then fall back to `dueAt`.
struct Reminder final
{
    QUuid id;
    QString title;
    QDateTime dueAt;
    bool isDone = false;
    std::optional<QDateTime> doneAt;

    // When a done reminder counts as finished: `doneAt`, else `dueAt`.
    QDateTime completionDate() const { return doneAt.value_or(dueAt); }

    // "Today 18:00", "Tomorrow 9:30", "Yesterday 8:00" or "Fri, 27 Oct 14:00" in the person's
    // locale and time zone, relative to the clock's now.
    static QString relativeDueLabel(const QDateTime &date);

    friend bool operator==(const Reminder &, const Reminder &) = default;
};

QJsonObject toJson(const Reminder &reminder);
bool fromJson(const QJsonValue &value, Reminder &reminder, QString &error);
class JsonWriter;
class JsonFormReader;
void writeJson(JsonWriter &writer, const Reminder &reminder);
bool readJson(JsonFormReader &reader, Reminder &reminder);

