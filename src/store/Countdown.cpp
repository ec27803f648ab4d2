/*
 * Works out how many calendar days remain until a countdown's date, words that as a label, and
 * converts countdowns to and from JSON. There are two JSON routes, one through Qt's JSON values
 * and one through a streaming writer and reader. Both use the keys id, title and date, so a change
 * to one route has to be made in the other.
 */
#include "store/Countdown.h"

#include "platform/Clock.h"
#include "store/Json.h"

#include <limits>

int Countdown::daysLeft(const QDateTime &now) const
{
    if (!now.isValid() || !date.isValid())
        return 0;
    // Compares local dates, not elapsed hours: at 23:50 a countdown for the next day is 1 day
    // away, though only ten minutes remain.
    const qint64 days = now.toLocalTime().date().daysTo(date.toLocalTime().date());
    if (days > std::numeric_limits<int>::max() || days < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(days);
}

QString Countdown::daysLeftLabel() const
{
    const int days = daysLeft(Clock::instance().now());
    if (days < 1)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Tomorrow");
    return QString::number(days) + QStringLiteral(" days");
}

QJsonObject toJson(const Countdown &countdown)
{
    return QJsonObject{
        {QStringLiteral("id"), uuidText(countdown.id)},
        {QStringLiteral("title"), countdown.title},
        {QStringLiteral("date"), isoDateText(countdown.date)},
    };
}

void writeJson(JsonWriter &writer, const Countdown &countdown)
{
    // The keys go out in alphabetical order, the order in which QJsonObject keeps them and
    // readJson asks for them.
    writer.beginObject();
    writer.key(QLatin1StringView("date"));
    writer.date(countdown.date);
    writer.key(QLatin1StringView("id"));
    writer.uuid(countdown.id);
    writer.key(QLatin1StringView("title"));
    writer.string(countdown.title);
    writer.endObject();
}

bool readJson(JsonFormReader &reader, Countdown &countdown)
{
    // Stops at the first field that fails, so the countdown may be partly filled when this returns
    // false.
    return reader.date("date", countdown.date) && reader.uuid("id", countdown.id)
        && reader.string("title", countdown.title);
}

bool fromJson(const QJsonValue &value, Countdown &countdown, QString &error)
{
    JsonReader reader(value, error);
    reader.required("id", countdown.id);
    reader.required("title", countdown.title);
    reader.required("date", countdown.date);
    return reader.ok();
}
