#pragma once

#include "store/JsonFormReader.h"
#include "store/JsonWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <concepts>
#include <optional>

// The one JSON convention of the data files: pretty-printed, keys sorted, ISO 8601 whole-second
// UTC dates ending in "Z", upper-case UUIDs, empty optionals left out, decoding all or nothing.
//
// A record type T joins by providing, next to its declaration:
//   QJsonObject toJson(const T &);
//   bool fromJson(const QJsonValue &, T &, QString &error);
// A record kept in long lists may also write and read its list's own form directly (the same
// bytes, without building QJsonObjects); anything that form reader does not take goes through
// fromJson:
//   void writeJson(JsonWriter &, const T &);
//   bool readJson(JsonFormReader &, T &);

QString isoDateText(const QDateTime &date);
// Whether the date can be written in that form and read back: from 0001-01-01T00:00:00Z to
// 9999-12-31T23:59:59Z. Stores refuse any other, so no file holds a date its reader rejects.
bool isStorableDate(const QDateTime &date);
// Strict: "2025-03-04T09:15:00Z" only; fractions, offsets and bare dates are refused.
std::optional<QDateTime> parseIsoDate(const QString &text);
QString uuidText(const QUuid &id);
// The same two forms as ASCII bytes; false (nothing written) for a date outside that range.
bool isoDateBytes(const QDateTime &date, char (&out)[20]);
void uuidBytes(const QUuid &id, char (&out)[36]);
std::optional<QUuid> parseUuid(const QString &text);
// The same two forms, exactly, from the bytes of a JSON string that holds plain ASCII.
std::optional<QDateTime> parseIsoDateBytes(QByteArrayView text);
std::optional<QUuid> parseUuidBytes(QByteArrayView text);

// Pretty-printed with sorted keys: equal content always gives equal bytes.
QByteArray encodeJsonDocument(const QJsonValue &value);

// Field-by-field reading of one record. The first failure is kept as the error text, and every
// later read is skipped, so a decode function can read all fields and check ok() once.
class JsonReader final
{
public:
    JsonReader(const QJsonValue &value, QString &error);

    bool ok() const { return m_ok; }

    void required(const char *key, QString &out);
    void required(const char *key, bool &out);
    void required(const char *key, double &out);
    void required(const char *key, int &out);
    void required(const char *key, qint64 &out);
    void required(const char *key, QDateTime &out);
    void required(const char *key, QUuid &out);
    void required(const char *key, QStringList &out);
    void required(const char *key, QList<int> &out);
    void required(const char *key, QByteArray &out); // Base64

    void optional(const char *key, std::optional<QString> &out);
    void optional(const char *key, std::optional<bool> &out);
    void optional(const char *key, std::optional<double> &out);
    void optional(const char *key, std::optional<int> &out);
    void optional(const char *key, std::optional<QDateTime> &out);
    void optional(const char *key, std::optional<QUuid> &out);
    void optional(const char *key, std::optional<QByteArray> &out);

    // A present, non-null value, or nothing (after which ok() stays true: the key is optional).
    std::optional<QJsonValue> raw(const char *key);
    void fail(const QString &why);
    const QJsonObject &object() const { return m_object; }

private:
    std::optional<QJsonValue> take(const char *key, bool required);
    void typeError(const char *key, const char *expected);

    QJsonObject m_object;
    QString &m_error;
    bool m_ok = true;
};

// Writing helpers that leave empty optionals out.
void putOptional(QJsonObject &object, const char *key, const std::optional<QString> &value);
void putOptional(QJsonObject &object, const char *key, const std::optional<bool> &value);
void putOptional(QJsonObject &object, const char *key, const std::optional<double> &value);
void putOptional(QJsonObject &object, const char *key, const std::optional<int> &value);
void putOptional(QJsonObject &object, const char *key, const std::optional<QDateTime> &value);
void putOptional(QJsonObject &object, const char *key, const std::optional<QUuid> &value);
void putOptional(QJsonObject &object, const char *key, const std::optional<QByteArray> &value);

// Parses bytes as one JSON document (object or array); on failure sets error.
std::optional<QJsonValue> parseJsonBytes(const QByteArray &bytes, QString &error);

template<class T>
std::optional<T> decodeRecord(const QByteArray &bytes, QString &error)
{
    const auto value = parseJsonBytes(bytes, error);
    if (!value)
        return std::nullopt;
    T record{};
    if (!fromJson(*value, record, error))
        return std::nullopt;
    return record;
}

template<class T>
concept DirectRecord = requires(JsonWriter &writer, JsonFormReader &reader, T &record) {
    writeJson(writer, record);
    { readJson(reader, record) } -> std::same_as<bool>;
};

// Our own form of a list of direct records; nothing for anything else.
template<DirectRecord T>
std::optional<QList<T>> readRecordList(const QByteArray &bytes)
{
    JsonFormReader reader(bytes);
    QList<T> list;
    // About the size of one short record, so the list rarely grows.
    list.reserve(bytes.size() / 160 + 1);
    while (reader.nextObject()) {
        T record{};
        if (!readJson(reader, record) || !reader.endObject())
            return std::nullopt;
        list.append(std::move(record));
    }
    if (!reader.finished())
        return std::nullopt;
    return list;
}

template<class T>
std::optional<QList<T>> decodeRecordList(const QByteArray &bytes, QString &error)
{
    if constexpr (DirectRecord<T>) {
        if (auto list = readRecordList<T>(bytes))
            return list;
    }
    const auto value = parseJsonBytes(bytes, error);
    if (!value)
        return std::nullopt;
    if (!value->isArray()) {
        error = QStringLiteral("expected an array");
        return std::nullopt;
    }
    const QJsonArray array = value->toArray();
    QList<T> list;
    list.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        T record{};
        if (!fromJson(array.at(i), record, error)) {
            error = QStringLiteral("item %1: %2").arg(i).arg(error);
            return std::nullopt;
        }
        list.append(std::move(record));
    }
    return list;
}

template<class T>
QByteArray encodeRecord(const T &record)
{
    return encodeJsonDocument(toJson(record));
}

template<class T>
QByteArray encodeRecordList(const QList<T> &list)
{
    if constexpr (DirectRecord<T>) {
        QByteArray bytes;
        JsonWriter writer(bytes);
        // About one short record each, so the bytes are rarely moved while they grow.
        writer.reserve(list.size() * 200 + 8);
        writer.beginArray();
        for (const T &item : list)
            writeJson(writer, item);
        writer.endArray();
        return bytes;
    }
    QJsonArray array;
    for (const T &item : list)
        array.append(toJson(item));
    return encodeJsonDocument(array);
}
