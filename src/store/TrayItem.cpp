#include "store/TrayItem.h"

#include "store/Json.h"

QJsonObject toJson(const TrayItem &item)
{
    QJsonObject object{
        {QStringLiteral("id"), uuidText(item.id)},
        {QStringLiteral("path"), item.path},
        {QStringLiteral("isOwnedCopy"), item.isOwnedCopy},
        {QStringLiteral("addedAt"), isoDateText(item.addedAt)},
    };
    putOptional(object, "bookmark", item.bookmark);
    return object;
}

bool fromJson(const QJsonValue &value, TrayItem &item, QString &error)
{
    JsonReader reader(value, error);
    reader.required("id", item.id);
    reader.required("path", item.path);
    reader.optional("bookmark", item.bookmark);
    reader.required("isOwnedCopy", item.isOwnedCopy);
    reader.required("addedAt", item.addedAt);
    return reader.ok();
}
