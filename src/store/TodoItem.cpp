/*
 * Converts a to-do to and from JSON in two ways: through QJsonObject and QJsonValue, and directly
 * through a JsonWriter and a JsonFormReader. Both use the same five keys, so a field added to one
 * has to be added to the other.
 */
#include "store/TodoItem.h"

#include "store/Json.h"

QJsonObject toJson(const TodoItem &item)
{
    QJsonObject object{
        {QStringLiteral("id"), uuidText(item.id)},
        {QStringLiteral("title"), item.title},
        {QStringLiteral("isDone"), item.isDone},
        {QStringLiteral("createdAt"), isoDateText(item.createdAt)},
    };
    // An open to-do has no doneAt to store.
    putOptional(object, "doneAt", item.doneAt);
    return object;
}

void writeJson(JsonWriter &writer, const TodoItem &item)
{
    // The keys are written in alphabetical order, the order in which QJsonObject keeps its own.
    writer.beginObject();
    writer.key(QLatin1StringView("createdAt"));
    writer.date(item.createdAt);
    if (item.doneAt) {
        writer.key(QLatin1StringView("doneAt"));
        writer.date(*item.doneAt);
    }
    writer.key(QLatin1StringView("id"));
    writer.uuid(item.id);
    writer.key(QLatin1StringView("isDone"));
    writer.boolean(item.isDone);
    writer.key(QLatin1StringView("title"));
    writer.string(item.title);
    writer.endObject();
}

bool readJson(JsonFormReader &reader, TodoItem &item)
{
    if (!reader.date("createdAt", item.createdAt))
        return false;
    // The item may hold an older doneAt, which must not survive when the key is absent. On a false
    // return the item may be partly filled.
    item.doneAt.reset();
    if (reader.has("doneAt") && !reader.date("doneAt", item.doneAt.emplace()))
        return false;
    return reader.uuid("id", item.id) && reader.boolean("isDone", item.isDone) && reader.string("title", item.title);
}

bool fromJson(const QJsonValue &value, TodoItem &item, QString &error)
{
    JsonReader reader(value, error);
    reader.required("id", item.id);
    reader.required("title", item.title);
    reader.required("isDone", item.isDone);
    reader.required("createdAt", item.createdAt);
    reader.optional("doneAt", item.doneAt);
    return reader.ok();
}
