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
    putOptional(object, "doneAt", item.doneAt);
    return object;
}

void writeJson(JsonWriter &writer, const TodoItem &item)
{
    writer.beginObject();
    writer.key(QLatin1StringView("createdAt"));
    writer.string(isoDateText(item.createdAt));
    if (item.doneAt) {
        writer.key(QLatin1StringView("doneAt"));
        writer.string(isoDateText(*item.doneAt));
    }
    writer.key(QLatin1StringView("id"));
    writer.string(uuidText(item.id));
    writer.key(QLatin1StringView("isDone"));
    writer.boolean(item.isDone);
    writer.key(QLatin1StringView("title"));
    writer.string(item.title);
    writer.endObject();
}

bool readJson(JsonFormReader &reader, TodoItem &item)
{
    QByteArrayView created, done, id;
    if (!reader.plainString("createdAt", created))
        return false;
    const bool hasDone = reader.has("doneAt");
    if (hasDone && !reader.plainString("doneAt", done))
        return false;
    if (!reader.plainString("id", id) || !reader.boolean("isDone", item.isDone) || !reader.string("title", item.title))
        return false;
    const auto createdAt = parseIsoDateBytes(created);
    const auto doneAt = hasDone ? parseIsoDateBytes(done) : std::optional<QDateTime>();
    const auto uuid = parseUuidBytes(id);
    if (!createdAt || !uuid || (hasDone && !doneAt))
        return false;
    item.createdAt = *createdAt;
    item.doneAt = doneAt;
    item.id = *uuid;
    return true;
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
