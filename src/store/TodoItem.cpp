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
