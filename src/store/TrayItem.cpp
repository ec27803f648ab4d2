/*
 * Turns a tray item into JSON and back along two routes: toJson and fromJson go through Qt's JSON
 * values, writeJson and readJson work directly on a writer and a reader. The four functions share
 * the same key names, so a renamed key has to change in each of them.
 */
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

void writeJson(JsonWriter &writer, const TrayItem &item)
{
    writer.beginObject();
    writer.key(QLatin1StringView("addedAt"));
    writer.date(item.addedAt);
    if (item.bookmark) {
        writer.key(QLatin1StringView("bookmark"));
        // The bookmark is raw bytes, which a JSON string can't hold as they are.
        writer.string(QString::fromLatin1(item.bookmark->toBase64()));
    }
    writer.key(QLatin1StringView("id"));
    writer.uuid(item.id);
    writer.key(QLatin1StringView("isOwnedCopy"));
    writer.boolean(item.isOwnedCopy);
    writer.key(QLatin1StringView("path"));
    writer.string(item.path);
    writer.endObject();
}

// Asks for the keys in the order writeJson puts them. The first one that fails ends the chain, so
// on false the item may be partly filled.
bool readJson(JsonFormReader &reader, TrayItem &item)
{
    // A bookmark's Base64 is left to the general reader's rules.
    item.bookmark.reset();
    return reader.date("addedAt", item.addedAt) && !reader.has("bookmark") && reader.uuid("id", item.id)
        && reader.boolean("isOwnedCopy", item.isOwnedCopy) && reader.string("path", item.path);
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
