/*
 * Builds date texts by editing the locale's own long date pattern: the names are shortened, then
 * year, weekday or month are cut out by regular expressions, and QLocale formats the day with what
 * is left. The order of the parts and their punctuation thus stay those of the locale. The system
 * locale is used except where the caller passes one. The calendar week is worked out separately,
 * by counting back to the locale's first weekday.
 */
#include "store/LocaleDates.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Cutting a part from either end leaves its separator behind: ", MMM d" becomes "MMM d".
QString trimSeparators(QString format)
{
    static const QRegularExpression edges(QStringLiteral("^[\\s,]+|[\\s,]+$"));
    return format.remove(edges);
}

// The locale's long date with abbreviated weekday and month names.
QString abbreviatedLongFormat(const QLocale &locale = QLocale::system())
{
    // "dddd, MMMM d, yyyy" becomes "ddd, MMM d, yyyy". The weekday is shortened first, and the
    // lookarounds below then spare its "ddd" when a padded "dd" is replaced.
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.replace(QStringLiteral("dddd"), QStringLiteral("ddd"));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // The day of the month in plain digits ("4", not "04").
    static const QRegularExpression paddedDay(QStringLiteral("(?<!d)dd(?!d)"));
    format.replace(paddedDay, QStringLiteral("d"));
    return format;
}

// "ddd, MMM d, yyyy" gives "ddd, MMM d", and "d 'de' MMM 'de' yyyy" gives "d 'de' MMM".
QString withoutYear(QString format)
{
    // The year with the separator or quoted word ("'de'") that joins it to the rest.
    static const QRegularExpression year(QStringLiteral("(\\s*'[^']*')?[\\s,./-]*y+[年년]?"));
    return trimSeparators(format.remove(year));
}

QString withoutWeekday(QString format)
{
    // Three or four letters mean the weekday, one or two the day of the month, so "ddd, d. MMM"
    // keeps its "d. MMM".
    static const QRegularExpression weekday(QStringLiteral("d{3,4}[\\s,.]*"));
    return trimSeparators(format.remove(weekday));
}

// The weekday must be cut out beforehand, as its letters would be found as the day. A pattern
// lacking either part counts as not day first.
bool dayComesFirst(const QString &dayMonthFormat)
{
    const qsizetype day = dayMonthFormat.indexOf(QLatin1Char('d'));
    const qsizetype month = dayMonthFormat.indexOf(QLatin1Char('M'));
    return day >= 0 && month >= 0 && day < month;
}

QString dayOnlyFormat(QString dayMonthFormat)
{
    // Takes a joining quoted word along: "d 'de' MMM" leaves "d", and "MMM d" leaves "d" as well.
    static const QRegularExpression month(QStringLiteral("(\\s*'[^']*')?\\s*M+[月월]?\\s*"));
    return trimSeparators(dayMonthFormat.remove(month));
}

} // namespace

QString weekdayDayMonthText(const QDate &day)
{
    return QLocale::system().toString(day, withoutYear(abbreviatedLongFormat()));
}

QString weekdayDayMonthYearText(const QDate &day)
{
    return QLocale::system().toString(day, abbreviatedLongFormat());
}

QString dateAndTimeWithSecondsText(const QDateTime &moment, const QLocale &locale)
{
    const QDateTime local = moment.toLocalTime();
    // The long time carries the seconds and, after them, the zone, which is left out.
    QString time = locale.timeFormat(QLocale::LongFormat);
    // "h:mm:ss AP t" becomes "h:mm:ss AP".
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    time.remove(zone);
    return locale.toString(local.date(), withoutWeekday(abbreviatedLongFormat(locale))) + QStringLiteral(", ")
        + locale.toString(local.time(), time.trimmed());
}

QString dayRangeText(const QDate &first, const QDate &last)
{
    const QLocale locale = QLocale::system();
    const QString dayMonth = withoutWeekday(withoutYear(abbreviatedLongFormat()));
    const QString dash = QStringLiteral(" – ");
    if (first == last)
        return locale.toString(first, dayMonth);
    // The year is compared too, or March of two different years would be merged into one month.
    // The text itself shows no year.
    if (first.year() != last.year() || first.month() != last.month())
        return locale.toString(first, dayMonth) + dash + locale.toString(last, dayMonth);
    const QString dayOnly = dayOnlyFormat(dayMonth);
    // The month stays on the outer side of the range: "3 – 9 Mar" when the day comes first, "Mar 3
    // – 9" otherwise.
    if (dayComesFirst(dayMonth))
        return locale.toString(first, dayOnly) + dash + locale.toString(last, dayMonth);
    return locale.toString(first, dayMonth) + dash + locale.toString(last, dayOnly);
}

DateInterval calendarWeekContaining(const QDateTime &moment)
{
    const QDate day = moment.toLocalTime().date();
    const int firstWeekday = static_cast<int>(QLocale::system().firstDayOfWeek());
    // Weekdays run from Monday as 1 to Sunday as 7, and adding 7 keeps the remainder from going
    // negative. A Wednesday in a week that starts on Sunday gives (3 - 7 + 7) % 7 = 3 days back.
    const int back = (day.dayOfWeek() - firstWeekday + 7) % 7;
    const QDate first = day.addDays(-back);
    // The seven days are added to the date, not as hours to the start, so a week with a clock
    // change still ends where a day begins.
    return {first.startOfDay(), first.addDays(7).startOfDay()};
}
