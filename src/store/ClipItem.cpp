/*
 * Converts a clipboard history item to and from a JSON object. Both directions use the same six
 * keys, so a renamed key has to change in both.
 */
#include "store/ClipItem.h"

#include "store/Json.h"

QJsonObject toJson(const ClipItem &item)
{
    QJsonObject object{
        {QStringLiteral("id"), uuidText(item.id)},
        {QStringLiteral("text"), item.text},
        {QStringLiteral("copiedAt"), isoDateText(item.copiedAt)},
        {QStringLiteral("isPinned"), item.isPinned},
    };
    putOptional(object, "appPath", item.appPath);
    putOptional(object, "name", item.name);
    return object;
}

bool fromJson(const QJsonValue &value, ClipItem &item, QString &error)
{
    JsonReader reader(value, error);
    // The result is asked for once, after the last field, so the item is meant for use only when
    // this returns true.
    reader.required("id", item.id);
    reader.required("text", item.text);
    reader.required("copiedAt", item.copiedAt);
    reader.optional("appPath", item.appPath);
    reader.required("isPinned", item.isPinned);
    reader.optional("name", item.name);
    return reader.ok();
}
