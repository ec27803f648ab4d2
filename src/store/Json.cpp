#include "store/Json.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

QString isoDateText(const QDateTime &date)
{
    const QDateTime utc = date.toUTC();
    return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

bool isStorableDate(const QDateTime &date)
{
    static const QDateTime first(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    static const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
    return date.isValid() && first <= date && date < last.addSecs(1);
}

std::optional<QDateTime> parseIsoDate(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})Z$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time, Qt::UTC);
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

QByteArray encodeJsonDocument(const QJsonValue &value)
{
    // QJsonObject keeps its keys sorted, so the indented form is stable.
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented);
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
}

std::optional<QJsonValue> parseJsonBytes(const QByteArray &bytes, QString &error)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("the data is not valid JSON (%1 at offset %2)")
                    .arg(parseError.errorString())
                    .arg(parseError.offset);
        return std::nullopt;
    }
    if (doc.isArray())
        return QJsonValue(doc.array());
    if (doc.isObject())
        return QJsonValue(doc.object());
    error = QStringLiteral("the data is empty");
    return std::nullopt;
}

JsonReader::JsonReader(const QJsonValue &value, QString &error)
    : m_error(error)
{
    if (!value.isObject()) {
        fail(QStringLiteral("expected an object"));
        return;
    }
    m_object = value.toObject();
}

void JsonReader::fail(const QString &why)
{
    if (m_ok) {
        m_ok = false;
        m_error = why;
    }
}

void JsonReader::typeError(const char *key, const char *expected)
{
    fail(QStringLiteral("the value for key \"%1\" is not %2").arg(QLatin1String(key), QLatin1String(expected)));
}

std::optional<QJsonValue> JsonReader::take(const char *key, bool required)
{
    if (!m_ok)
        return std::nullopt;
    const QJsonValue v = m_object.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) {
        if (required)
            fail(QStringLiteral("no value for key \"%1\"").arg(QLatin1String(key)));
        return std::nullopt;
    }
    return v;
}

std::optional<QJsonValue> JsonReader::raw(const char *key)
{
    return take(key, false);
}

namespace {

bool toWholeNumber(const QJsonValue &v, qint64 &out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
        return false;
    out = static_cast<qint64>(d);
    return true;
}

} // namespace

void JsonReader::required(const char *key, QString &out)
{
    if (auto v = take(key, true)) {
        if (v->isString())
            out = v->toString();
        else
            typeError(key, "a string");
    }
}

void JsonReader::required(const char *key, bool &out)
{
    if (auto v = take(key, true)) {
        if (v->isBool())
            out = v->toBool();
        else
            typeError(key, "a Boolean");
    }
}

void JsonReader::required(const char *key, double &out)
{
    if (auto v = take(key, true)) {
        if (v->isDouble())
            out = v->toDouble();
        else
            typeError(key, "a number");
    }
}

void JsonReader::required(const char *key, int &out)
{
    if (auto v = take(key, true)) {
        qint64 n = 0;
        if (toWholeNumber(*v, n) && n >= INT_MIN && n <= INT_MAX)
            out = static_cast<int>(n);
        else
            typeError(key, "a whole number");
    }
}

void JsonReader::required(const char *key, qint64 &out)
{
    if (auto v = take(key, true)) {
        if (!toWholeNumber(*v, out))
            typeError(key, "a whole number");
    }
}

void JsonReader::required(const char *key, QDateTime &out)
{
    if (auto v = take(key, true)) {
        const auto date = v->isString() ? parseIsoDate(v->toString()) : std::nullopt;
        if (date)
            out = *date;
        else
            typeError(key, "an ISO 8601 date");
    }
}

void JsonReader::required(const char *key, QUuid &out)
{
    if (auto v = take(key, true)) {
        const auto id = v->isString() ? parseUuid(v->toString()) : std::nullopt;
        if (id)
            out = *id;
        else
            typeError(key, "a UUID");
    }
}

void JsonReader::required(const char *key, QStringList &out)
{
    if (auto v = take(key, true)) {
        if (!v->isArray())
            return typeError(key, "a list of strings");
        QStringList list;
        for (const QJsonValue &item : v->toArray()) {
            if (!item.isString())
                return typeError(key, "a list of strings");
            list.append(item.toString());
        }
        out = list;
    }
}

void JsonReader::required(const char *key, QList<int> &out)
{
    if (auto v = take(key, true)) {
        if (!v->isArray())
            return typeError(key, "a list of whole numbers");
        QList<int> list;
        for (const QJsonValue &item : v->toArray()) {
            qint64 n = 0;
            if (!toWholeNumber(item, n) || n < INT_MIN || n > INT_MAX)
                return typeError(key, "a list of whole numbers");
            list.append(static_cast<int>(n));
        }
        out = list;
    }
}

void JsonReader::required(const char *key, QByteArray &out)
{
    if (auto v = take(key, true)) {
        const auto decoded = v->isString()
            ? QByteArray::fromBase64Encoding(v->toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors)
            : QByteArray::FromBase64Result{};
        if (v->isString() && decoded)
            out = *decoded;
        else
            typeError(key, "Base64 data");
    }
}

template<class T, class Required>
static void readOptional(JsonReader &reader, const char *key, std::optional<T> &out, Required req)
{
    out.reset();
    if (!reader.ok() || !reader.raw(key))
        return;
    T value{};
    req(value);
    if (reader.ok())
        out = std::move(value);
}

void JsonReader::optional(const char *key, std::optional<QString> &out)
{
    readOptional(*this, key, out, [&](QString &v) { required(key, v); });
}

void JsonReader::optional(const char *key, std::optional<bool> &out)
{
    readOptional(*this, key, out, [&](bool &v) { required(key, v); });
}

void JsonReader::optional(const char *key, std::optional<double> &out)
{
    readOptional(*this, key, out, [&](double &v) { required(key, v); });
}

void JsonReader::optional(const char *key, std::optional<int> &out)
{
    readOptional(*this, key, out, [&](int &v) { required(key, v); });
}

void JsonReader::optional(const char *key, std::optional<QDateTime> &out)
{
    readOptional(*this, key, out, [&](QDateTime &v) { required(key, v); });
}

void JsonReader::optional(const char *key, std::optional<QUuid> &out)
{
    readOptional(*this, key, out, [&](QUuid &v) { required(key, v); });
}

void JsonReader::optional(const char *key, std::optional<QByteArray> &out)
{
    readOptional(*this, key, out, [&](QByteArray &v) { required(key, v); });
}

void putOptional(QJsonObject &object, const char *key, const std::optional<QString> &value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

void putOptional(QJsonObject &object, const char *key, const std::optional<bool> &value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

void putOptional(QJsonObject &object, const char *key, const std::optional<double> &value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

void putOptional(QJsonObject &object, const char *key, const std::optional<int> &value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

void putOptional(QJsonObject &object, const char *key, const std::optional<QDateTime> &value)
{
    if (value)
        object.insert(QLatin1String(key), isoDateText(*value));
}

void putOptional(QJsonObject &object, const char *key, const std::optional<QUuid> &value)
{
    if (value)
        object.insert(QLatin1String(key), uuidText(*value));
}

void putOptional(QJsonObject &object, const char *key, const std::optional<QByteArray> &value)
{
    if (value)
        object.insert(QLatin1String(key), QString::fromLatin1(value->toBase64()));
}
