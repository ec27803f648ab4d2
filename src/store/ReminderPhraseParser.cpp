#include "store/ReminderPhraseParser.h"

#include "store/TimerStore.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Date and time fields read by one numeric format; `year` is 0 when the format has none.
struct Fields
{
    int year = 0;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
};

// Reads the whole text with a numeric date format in the formatter's letters: yyyy (four
// digits), MM dd HH mm (two digits), M d H (one or two digits), 'quoted' literal text. Literal
// text compares without case, so the lower-cased phrase still meets the "T" of ISO forms.
std::optional<Fields> readFormat(const QString &text, QStringView format)
{
    QString pattern = QStringLiteral("^");
    QString order;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
            pattern += QRegularExpression::escape(format.mid(i + 1, end - i - 1).toString());
            i = end + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (QStringView(u"yMdHm").contains(c)) {
            if (c == QLatin1Char('y'))
                pattern += QStringLiteral("([0-9]{4})");
            else
                pattern += run == 1 ? QStringLiteral("([0-9]{1,2})") : QStringLiteral("([0-9]{2})");
            order += c;
        } else {
            pattern += QRegularExpression::escape(format.mid(i, run).toString());
        }
        i += run;
    }
    pattern += QLatin1Char('$');

    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    Fields fields;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const int value = match.captured(static_cast<int>(i + 1)).toInt();
        switch (order[i].unicode()) {
        case 'y': fields.year = value; break;
        case 'M': fields.month = value; break;
        case 'd': fields.day = value; break;
        case 'H': fields.hour = value; break;
        case 'm': fields.minute = value; break;
        }
    }
    // Like a strict date formatter: an impossible date or time is not read at all. A format
    // without a year reads as in a leap year, so 29.02 is a date.
    if (!QDate(fields.year ? fields.year : 2000, fields.month, fields.day).isValid()
        || fields.hour > 23 || fields.minute > 59)
        return std::nullopt;
    return fields;
}

// The local clock reading of a moment, written as if it were UTC so readings compare.
QDateTime wallClock(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

// The moment the local clock shows `day` at hour:minute:00. Where the clock repeats that time
// the first one; where it skips it, the first existing time after (the moment of the jump).
std::optional<QDateTime> localMoment(const QDate &day, int hour, int minute)
{
    if (!day.isValid())
        return std::nullopt;
    const QDateTime wanted(day, QTime(hour, minute), Qt::UTC);

    // The offsets in force around that day; the answer lies at the reading less one of them.
    QList<int> offsets;
    for (int shift : {-1, 0, 1}) {
        const QDateTime probe(day.addDays(shift), QTime(12, 0), Qt::LocalTime);
        if (probe.isValid() && !offsets.contains(probe.offsetFromUtc()))
            offsets.append(probe.offsetFromUtc());
    }
    if (offsets.isEmpty())
        return std::nullopt;

    std::optional<QDateTime> exact;
    for (int offset : std::as_const(offsets)) {
        const QDateTime candidate = wanted.addSecs(-offset);
        if (wallClock(candidate) == wanted && (!exact || candidate < *exact))
            exact = candidate;
    }
    if (exact)
        return exact;

    // Skipped: search the first second whose reading has passed the wanted one.
    const auto [low, high] = std::minmax_element(offsets.cbegin(), offsets.cend());
    qint64 before = wanted.addSecs(-*high).toSecsSinceEpoch();
    qint64 after = wanted.addSecs(-*low).toSecsSinceEpoch();
    const auto reading = [](qint64 seconds) { return wallClock(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)); };
    if (reading(before) >= wanted || reading(after) < wanted)
        return std::nullopt;
    while (after - before > 1) {
        const qint64 middle = before + (after - before) / 2;
        if (reading(middle) < wanted)
            before = middle;
        else
            after = middle;
    }
    return QDateTime::fromSecsSinceEpoch(after, Qt::UTC);
}

// The same local clock time `days` calendar days later.
std::optional<QDateTime> addCalendarDays(const QDateTime &moment, int days)
{
    const QDateTime local = moment.toLocalTime();
    return localMoment(local.date().addDays(days), local.time().hour(), local.time().minute());
}

QString normalised(const QString &phrase)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    return phrase.toLower().split(blanks, Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

bool isDecimalInteger(const QString &text)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    return integer.match(text).hasMatch();
}

constexpr std::array<QStringView, 5> kFullFormats{
    u"yyyy-MM-dd HH:mm", u"yyyy-MM-dd'T'HH:mm", u"yyyy-MM-dd H:mm", u"dd.MM.yyyy HH:mm", u"dd.MM.yyyy H:mm",
};
constexpr std::array<QStringView, 4> kDayTimeFormats{u"dd.MM HH:mm", u"d.M HH:mm", u"dd.MM H:mm", u"d.M H:mm"};

// The weekday words; row n is weekday n + 1 (1 = Sunday).
const std::array<QStringList, 7> &weekdayWords()
{
    static const std::array<QStringList, 7> words{
        QStringList{QStringLiteral("sun"), QStringLiteral("sunday"), QStringLiteral("paz"), QStringLiteral("pazar")},
        QStringList{QStringLiteral("mon"), QStringLiteral("monday"), QStringLiteral("pzt"), QStringLiteral("pazartesi")},
        QStringList{QStringLiteral("tue"), QStringLiteral("tuesday"), QStringLiteral("sal"), QStringLiteral("salı"), QStringLiteral("sali")},
        QStringList{QStringLiteral("wed"), QStringLiteral("wednesday"), QStringLiteral("çar"), QStringLiteral("car"), QStringLiteral("çarşamba"), QStringLiteral("carsamba")},
        QStringList{QStringLiteral("thu"), QStringLiteral("thursday"), QStringLiteral("per"), QStringLiteral("perşembe"), QStringLiteral("persembe")},
        QStringList{QStringLiteral("fri"), QStringLiteral("friday"), QStringLiteral("cum"), QStringLiteral("cuma")},
        QStringList{QStringLiteral("sat"), QStringLiteral("saturday"), QStringLiteral("cmt"), QStringLiteral("cumartesi")},
    };
    return words;
}

// What a leading day word names: the day, the hour when no time follows, and how many days a
// moment that is not after now moves forward.
struct DayWord
{
    QDate day;
    int defaultHour = 9;
    int roll = 1;
};

std::optional<DayWord> dayWord(const QString &word, const QDate &today)
{
    static const QStringList todayWords{QStringLiteral("today"), QStringLiteral("bugün"), QStringLiteral("bugun")};
    static const QStringList tonightWords{QStringLiteral("tonight"), QStringLiteral("akşam"), QStringLiteral("aksam")};
    static const QStringList tomorrowWords{QStringLiteral("tomorrow"), QStringLiteral("yarın"), QStringLiteral("yarin")};
    if (todayWords.contains(word))
        return DayWord{today, 9, 0};
    if (tonightWords.contains(word))
        return DayWord{today, 20, 1};
    if (tomorrowWords.contains(word))
        return DayWord{today.addDays(1), 9, 0};
    if (const auto weekday = ReminderPhraseParser::weekdayNumber(word)) {
        const int current = today.dayOfWeek() % 7 + 1; // Qt counts Monday = 1 … Sunday = 7
        return DayWord{today.addDays((*weekday - current + 7) % 7), 9, 7};
    }
    return std::nullopt;
}

// Far beyond any reminder, and small enough to keep the arithmetic exact.
constexpr double kLongestLength = 1.0e10;

} // namespace

std::optional<int> ReminderPhraseParser::weekdayNumber(const QString &word)
{
    const auto &rows = weekdayWords();
    for (int row = 0; row < 7; ++row) {
        if (rows[row].contains(word))
            return row + 1;
    }
    return std::nullopt;
}

std::optional<ClockTime> ReminderPhraseParser::parseTime(const QString &input)
{
    QString text = input;
    bool am = false;
    bool pm = false;
    if (text.endsWith(QLatin1String("am"))) {
        text.chop(2);
        am = true;
    }
    if (text.endsWith(QLatin1String("pm"))) {
        text.chop(2);
        pm = true;
    }
    static const QRegularExpression compact(QStringLiteral("^[0-9]{3,4}$"));
    if (compact.match(text).hasMatch())
        text.insert(text.size() - 2, QLatin1Char(':'));

    static const QRegularExpression separators(QStringLiteral("[:.]"));
    const QStringList pieces = text.split(separators, Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.size() > 2)
        return std::nullopt;
    for (const QString &piece : pieces) {
        if (!isDecimalInteger(piece))
            return std::nullopt;
    }
    bool hourOk = false;
    bool minuteOk = true;
    int hour = pieces[0].toInt(&hourOk);
    const int minute = pieces.size() == 2 ? pieces[1].toInt(&minuteOk) : 0;
    if (!hourOk || !minuteOk)
        return std::nullopt;
    if (pm && hour < 12)
        hour += 12;
    else if (am && hour == 12)
        hour = 0; // 12am is midnight, as 12pm is noon
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    return ClockTime{hour, minute};
}

std::optional<QDateTime> ReminderPhraseParser::parse(const QString &phrase, const QDateTime &now)
{
    const QString text = normalised(phrase);
    if (text.isEmpty() || !now.isValid())
        return std::nullopt;

    for (QStringView format : kFullFormats) {
        if (const auto read = readFormat(text, format))
            return localMoment(QDate(read->year, read->month, read->day), read->hour, read->minute);
    }

    const QDate today = now.toLocalTime().date();
    for (QStringView format : kDayTimeFormats) {
        const auto read = readFormat(text, format);
        if (!read)
            continue;
        const QDate day(today.year(), read->month, read->day);
        const auto moment = localMoment(day, read->hour, read->minute);
        if (!moment)
            return std::nullopt;
        if (*moment < now) {
            if (const auto nextYear = localMoment(day.addYears(1), read->hour, read->minute))
                return nextYear;
        }
        return moment;
    }

    QString rest = text;
    if (rest.startsWith(QLatin1String("in ")))
        rest.remove(0, 3);

    // A relative length: "2h", "30m", "10 dakika", "1 saat 30 dakika", "10 dk".
    QString length = rest;
    length.replace(QLatin1String("saat"), QLatin1String("h"));
    length.replace(QLatin1String("dakika"), QLatin1String("m"));
    static const QRegularExpression unitLetter(QStringLiteral("[hms]|dk"));
    if (!length.contains(QLatin1Char(':')) && length.contains(unitLetter)) {
        if (const auto seconds = TimerStore::parseDuration(length)) {
            if (std::isfinite(*seconds) && std::fabs(*seconds) <= kLongestLength) {
                const QDateTime moment = now.toUTC().addMSecs(std::llround(*seconds * 1000.0));
                if (moment.isValid())
                    return moment;
            }
            return std::nullopt;
        }
    }

    QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    const std::optional<DayWord> named = dayWord(words.first(), today);
    if (named)
        words.removeFirst();
    const DayWord rule = named.value_or(DayWord{today, 9, 1});

    ClockTime time{rule.defaultHour, 0};
    if (!words.isEmpty()) {
        const auto read = parseTime(words.join(QString()));
        if (!read)
            return std::nullopt;
        time = *read;
    }

    const auto moment = localMoment(rule.day, time.hour, time.minute);
    if (!moment)
        return std::nullopt;
    if (*moment <= now && rule.roll > 0) {
        if (const auto rolled = addCalendarDays(*moment, rule.roll))
            return rolled;
    }
    return moment;
}
