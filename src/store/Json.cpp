/*
 * Converts dates, UUIDs and whole JSON documents between Qt values and their stored text, and
 * reads and writes the fields of one record. Text parsing is written once as templates over the
 * character type, so UTF-16 strings and raw bytes pass the same checks. Dates go through day-count
 * arithmetic in UTC instead of calendar objects. JsonReader takes a record's object and funnels
 * each field read through take, which does nothing once a failure is recorded; the optional
 * readers call the required ones after checking that the key is there. The putOptional functions
 * are the writing side, using the same text forms the readers accept.
 */
#include "store/Json.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <array>
#include <cmath>

namespace {

// Days since 1970-01-01 to a proleptic Gregorian civil date.
void civilFromDays(qint64 days, int &year, int &month, int &day)
{
    // Shifts the count to start at 0000-03-01. With years beginning in March the leap day is the
    // last day of the year, so it needs no special case below. Day 0 becomes 719468, which gives
    // era 4, yearOfEra 369 and dayOfYear 306, and so 1970-01-01.
    days += 719468;
    // An era is 400 years, or 146097 days. C++ division rounds toward zero, so negative counts are
    // moved down first to get the floor: day -1 belongs to era -1, not 0.
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters only on an era's final
    // day: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0. Each run of five holds 153 days, which the integer formula
    // spreads as 31, 30, 31, 30, 31. dayOfYear 31 gives 157 / 153 = 1, so April, and the next line
    // gives day 1.
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// A proleptic Gregorian civil date to days since 1970-01-01.
qint64 daysFromCivil(int year, int month, int day)
{
    // The inverse of civilFromDays, with the same March-based year: January 1970 counts as month
    // 10 of year 1969. 1970-01-01 gives dayOfYear 306 and dayOfEra 135080, and 4 * 146097 + 135080
    // - 719468 = 0.
    const qint64 y = month <= 2 ? year - 1 : year;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The month must be 1 to 12, as it indexes the table unchecked. 1900 gives 28 days for February,
// 2000 gives 29.
int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Fills the field from its last digit back, so short values get leading zeros (7 in width 2 is
// "07"), then moves out past it for the next write. The value must not be negative, and digits
// beyond the width are dropped.
template<class Char>
void putDigits(Char *&out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = Char('0' + value % 10);
        value /= 10;
    }
    out += width;
}

// The ASCII digits at text[from, from + count), or -1.
template<class Char>
int digitsAt(const Char *text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const auto c = static_cast<char16_t>(text[i]);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Hexadecimal digit values by character, -1 for every other character.
constexpr auto kHexValues = [] {
    std::array<signed char, 128> values{};
    // The fill comes first because 0 is a real digit value and can't mark an invalid character.
    values.fill(-1);
    for (int c = 0; c < 10; ++c)
        values['0' + c] = static_cast<signed char>(c);
    for (int c = 0; c < 6; ++c) {
        values['a' + c] = static_cast<signed char>(10 + c);
        values['A' + c] = static_cast<signed char>(10 + c);
    }
    return values;
}();

// The bound check keeps UTF-16 units and bytes from 128 up out of the table.
int hexValue(char16_t c)
{
    return c < 128 ? kHexValues[c] : -1;
}

constexpr qint64 kMsecsPerDay = 86400000;

} // namespace

bool isoDateBytes(const QDateTime &date, char (&out)[20])
{
    if (!date.isValid())
        return false;
    const qint64 msecs = date.toMSecsSinceEpoch();
    qint64 days = msecs / kMsecsPerDay;
    qint64 rest = msecs % kMsecsPerDay;
    // Rounds toward the earlier day for times before 1970: -1 ms gives day 0 and rest -1,
    // corrected to day -1 and 86399999, so 1969-12-31T23:59:59.
    if (rest < 0) {
        rest += kMsecsPerDay;
        --days;
    }
    int year = 0, month = 0, day = 0;
    civilFromDays(days, year, month, day);
    // Checked before the first write, so out is untouched on failure and the year fits its four
    // digits.
    if (year < 1 || year > 9999)
        return false;
    // Fractions of a second are dropped here, not rounded.
    const int seconds = static_cast<int>(rest / 1000);
    char *at = out;
    putDigits(at, year, 4);
    *at++ = '-';
    putDigits(at, month, 2);
    *at++ = '-';
    putDigits(at, day, 2);
    *at++ = 'T';
    putDigits(at, seconds / 3600, 2);
    *at++ = ':';
    putDigits(at, seconds / 60 % 60, 2);
    *at++ = ':';
    putDigits(at, seconds % 60, 2);
    *at = 'Z';
    return true;
}

QString isoDateText(const QDateTime &date)
{
    // Exactly 20 characters with no terminating zero, so the length has to be passed along.
    char bytes[20];
    if (isoDateBytes(date, bytes))
        return QString::fromLatin1(bytes, 20);
    // Invalid dates and years outside 1–9999 keep Qt's own form.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

bool isStorableDate(const QDateTime &date)
{
    static const QDateTime first(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    static const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
    // The upper bound is exclusive, one second after the last, so 23:59:59.999 on the last day
    // still passes; isoDateBytes then cuts it to 23:59:59.
    return date.isValid() && first <= date && date < last.addSecs(1);
}

namespace {

// The 20 characters of "yyyy-MM-ddTHH:mm:ssZ".
template<class Char>
std::optional<QDateTime> dateFrom(const Char *c)
{
    // Reads fixed positions without a length check; callers must have made sure of 20 characters.
    if (c[4] != '-' || c[7] != '-' || c[10] != 'T' || c[13] != ':' || c[16] != ':' || c[19] != 'Z')
        return std::nullopt;
    const int year = digitsAt(c, 0, 4), month = digitsAt(c, 5, 2), day = digitsAt(c, 8, 2);
    const int hour = digitsAt(c, 11, 2), minute = digitsAt(c, 14, 2), second = digitsAt(c, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    // Year 0 does not exist; the rest is the calendar's own check, without building QDate and
    // QTime (this runs for every date of every list read).
    if (year == 0 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23
        || minute > 59 || second > 59)
        return std::nullopt;
    const qint64 seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::UTC);
}

// The 36 characters of 8-4-4-4-12 hexadecimal digits, as the 16 bytes they stand for.
template<class Char>
bool uuidBytesFrom(const Char *c, char (&bytes)[16])
{
    static constexpr int offsets[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    if (c[8] != '-' || c[13] != '-' || c[18] != '-' || c[23] != '-')
        return false;
    // Any digit that is not one makes `bad` negative; checked once, after the loop.
    int bad = 0;
    for (int n = 0; n < 16; ++n) {
        const int high = hexValue(static_cast<char16_t>(c[offsets[n]]));
        const int low = hexValue(static_cast<char16_t>(c[offsets[n] + 1]));
        // -1 has every bit set, so one bad digit leaves the sign bit on in bad whatever follows.
        // The bytes are then meaningless, and callers must use them only when this returns true.
        bad |= high | low;
        bytes[n] = static_cast<char>((high << 4) | low);
    }
    return bad >= 0;
}

} // namespace

std::optional<QDateTime> parseIsoDate(const QString &text)
{
    // "yyyy-MM-ddTHH:mm:ssZ", also before one final line feed (as an end-anchored pattern took it).
    const qsizetype size = text.size();
    if (size != 20 && !(size == 21 && text.at(20) == u'\n'))
        return std::nullopt;
    return dateFrom(reinterpret_cast<const char16_t *>(text.constData()));
}

std::optional<QDateTime> parseIsoDateBytes(QByteArrayView text)
{
    if (text.size() != 20)
        return std::nullopt;
    return dateFrom(reinterpret_cast<const unsigned char *>(text.data()));
}

void uuidBytes(const QUuid &id, char (&out)[36])
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // Most significant byte first, the order in which the text shows them and in which
    // uuidBytesFrom reads them back.
    const uchar raw[16] = {uchar(id.data1 >> 24), uchar(id.data1 >> 16), uchar(id.data1 >> 8), uchar(id.data1),
                           uchar(id.data2 >> 8),  uchar(id.data2),       uchar(id.data3 >> 8), uchar(id.data3),
                           id.data4[0], id.data4[1], id.data4[2], id.data4[3],
                           id.data4[4], id.data4[5], id.data4[6], id.data4[7]};
    char *at = out;
    for (int i = 0; i < 16; ++i) {
        // Dashes come before bytes 4, 6, 8 and 10, which puts them at characters 8, 13, 18 and 23.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *at++ = '-';
        const uchar byte = raw[i];
        *at++ = digits[byte >> 4];
        *at++ = digits[byte & 15];
    }
}

QString uuidText(const QUuid &id)
{
    char bytes[36];
    uuidBytes(id, bytes);
    return QString::fromLatin1(bytes, 36);
}

std::optional<QUuid> parseUuid(const QString &text)
{
    // 8-4-4-4-12 hexadecimal digits, also before one final line feed (as an end-anchored pattern
    // took it; Qt then reads such a text as it likes).
    const qsizetype size = text.size();
    if (size != 36 && !(size == 37 && text.at(36) == u'\n'))
        return std::nullopt;
    char bytes[16];
    if (!uuidBytesFrom(reinterpret_cast<const char16_t *>(text.constData()), bytes))
        return std::nullopt;
    if (size == 37)
        return QUuid::fromString(text);
    return QUuid::fromRfc4122(QByteArrayView(bytes, 16));
}

std::optional<QUuid> parseUuidBytes(QByteArrayView text)
{
    char bytes[16];
    // The length test must stay first: uuidBytesFrom reads 36 characters without checking.
    if (text.size() != 36 || !uuidBytesFrom(reinterpret_cast<const unsigned char *>(text.data()), bytes))
        return std::nullopt;
    return QUuid::fromRfc4122(QByteArrayView(bytes, 16));
}

QByteArray encodeJsonDocument(const QJsonValue &value)
{
    // QJsonObject keeps its keys sorted, so the indented form is stable.
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented);
    // A value that is neither array nor object becomes an empty object here.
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

// Keeps a reference to the caller's error string, which must outlive the reader. For a value that
// isn't an object the reader starts out failed, so later reads leave their outputs alone.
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
    // Only the first failure is kept, so the text names the field that went wrong first.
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
    // A null counts as a missing key: an error for a required field, simply nothing for an
    // optional one.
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
    // Accepts 3.0 but not 3.5. The limit lies below 2^53, so each whole number let through is held
    // exactly by a double and the cast can't overflow. out is written only on success.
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
        // A whole number outside int, such as 2147483648, is refused instead of being cut down.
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
        // Collected aside, so out keeps its old content when a later item is no string. An empty
        // array gives an empty list.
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
        // The string test is repeated because a default-made result has status Ok and would
        // otherwise pass as valid empty data.
        if (v->isString() && decoded)
            out = *decoded;
        else
            typeError(key, "Base64 data");
    }
}

// A missing or null key leaves out empty and the reader ok, but a present value of the wrong type
// fails the whole record, since req reports it. The value goes into a local first, so out stays
// empty on failure.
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
    // The lambda's parameter type selects the matching required overload, so optional fields
    // follow the same type rules and error texts.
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

// An empty optional adds no key at all, which the optional readers turn back into an empty one.
void putOptional(QJsonObject &object, const char *key, const std::optional<QString> &value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

void putOptional(QJsonObject &object, const char *key, const std::optional<bool> &value)
{
    // Tests whether a value is present, not what it is: a stored false is still written.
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
    // Whole seconds only, so a date with milliseconds reads back slightly earlier than it was.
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
