/*
 * Words a due moment for people and carries reminders to and from JSON by two routes. The label is
 * built from the system locale's own format strings, which are trimmed with regular expressions
 * before they are applied. One JSON route goes through QJsonObject values, the other streams
 * through a writer and a form reader; both use the same five names, so a field added to one
 * belongs in the other.
 */
#include "store/Reminder.h"

#include "platform/Clock.h"
#include "store/Json.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Some locales' short time style carries seconds (the C locale's is "HH:mm:ss"); a due time
// never has any worth showing.
QString shortTime(const QTime &time)
{
    QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    format.remove(seconds);
    return QLocale::system().toString(time, format);
}

// The locale's long date without its year, with abbreviated weekday and month names and the
// day in plain digits: "Fri, 27 Oct", "Fri, Oct 27", "Fr., 27. Okt.".
QString weekdayDayMonth(const QDate &day)
{
    QString format = QLocale::system().dateFormat(QLocale::LongFormat);
    format.replace(QStringLiteral("dddd"), QStringLiteral("ddd"));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // Takes the year together with the separators and a quoted word before it: "ddd, d 'de' MMM
    // 'de' yyyy" becomes "ddd, d 'de' MMM".
    static const QRegularExpression year(QStringLiteral("(\\s*'[^']*')?[\\s,./-]*y+[年년]?"));
    format.remove(year);
    // Matches a run of exactly two, so the weekday's "ddd" survives.
    static const QRegularExpression paddedDay(QStringLiteral("(?<!d)dd(?!d)"));
    format.replace(paddedDay, QStringLiteral("d"));
    static const QRegularExpression edges(QStringLiteral("^[\\s,]+|[\\s,]+$"));
    format.remove(edges);
    return QLocale::system().toString(day, format);
}

} // namespace

QString Reminder::relativeDueLabel(const QDateTime &date)
{
    const QDateTime local = date.toLocalTime();
    const QDate today = Clock::instance().now().toLocalTime().date();
    const QString time = shortTime(local.time());
    // Counts calendar dates in local time, not spans of 24 hours: at 23:30, a moment 45 minutes
    // ahead gives 1 and reads as tomorrow.
    const qint64 days = today.daysTo(local.date());
    if (days == 0)
        return QStringLiteral("Today ") + time;
    if (days == 1)
        return QStringLiteral("Tomorrow ") + time;
    if (days == -1)
        return QStringLiteral("Yesterday ") + time;
    return weekdayDayMonth(local.date()) + QLatin1Char(' ') + time;
}

QJsonObject toJson(const Reminder &reminder)
{
    QJsonObject object{
        {QStringLiteral("id"), uuidText(reminder.id)},
        {QStringLiteral("title"), reminder.title},
        {QStringLiteral("dueAt"), isoDateText(reminder.dueAt)},
        {QStringLiteral("isDone"), reminder.isDone},
    };
    putOptional(object, "doneAt", reminder.doneAt);
    return object;
}

void writeJson(JsonWriter &writer, const Reminder &reminder)
{
    writer.beginObject();
    if (reminder.doneAt) {
        writer.key(QLatin1StringView("doneAt"));
        writer.date(*reminder.doneAt);
    }
    writer.key(QLatin1StringView("dueAt"));
    writer.date(reminder.dueAt);
    writer.key(QLatin1StringView("id"));
    writer.uuid(reminder.id);
    writer.key(QLatin1StringView("isDone"));
    writer.boolean(reminder.isDone);
    writer.key(QLatin1StringView("title"));
    writer.string(reminder.title);
    writer.endObject();
}

bool readJson(JsonFormReader &reader, Reminder &reminder)
{
    // A reused record must not keep an old completion time when the key is absent; a key that is
    // present but unreadable fails the whole read.
    reminder.doneAt.reset();
    if (reader.has("doneAt") && !reader.date("doneAt", reminder.doneAt.emplace()))
        return false;
    // Stops at the first field that fails and does not read the ones after it.
    return reader.date("dueAt", reminder.dueAt) && reader.uuid("id", reminder.id)
        && reader.boolean("isDone", reminder.isDone) && reader.string("title", reminder.title);
}

bool fromJson(const QJsonValue &value, Reminder &reminder, QString &error)
{
    JsonReader reader(value, error);
    reader.required("id", reminder.id);
    reader.required("title", reminder.title);
    reader.required("dueAt", reminder.dueAt);
    reader.required("isDone", reminder.isDone);
    reader.optional("doneAt", reminder.doneAt);
    return reader.ok();
}
