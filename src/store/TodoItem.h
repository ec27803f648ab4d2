/*
 * Declares the to-do record and its JSON conversions.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// One to-do of a workspace, stored in todos.json.
struct TodoItem final
{
    QUuid id;
    QString title;
    bool isDone = false;
    QDateTime createdAt;
    std::optional<QDateTime> doneAt;

    // Compares all five fields; the store relies on it to tell a real change from an equal list,
    // so new fields count automatically.
    friend bool operator==(const TodoItem &, const TodoItem &) = default;
};

QJsonObject toJson(const TodoItem &item);
bool fromJson(const QJsonValue &value, TodoItem &item, QString &error);
class JsonWriter;
class JsonFormReader;
void writeJson(JsonWriter &writer, const TodoItem &item);
bool readJson(JsonFormReader &reader, TodoItem &item);
