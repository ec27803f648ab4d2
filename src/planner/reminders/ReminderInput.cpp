/*
 * Supports the entry of a reminder: it reshapes the time while it is typed, offers quick times,
 * turns the finished text into a due time and decides how many quick chips fit. Reading a written
 * time is left to ReminderStore; the code here only adds the colon early and supplies the default
 * for a blank field. Quick times are worked out in local time and handed on in UTC.
 */
#include "planner/reminders/ReminderInput.h"

#include "store/LocaleDates.h"
#include "store/ReminderStore.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The text as characters (code points), so that a numeral outside the basic plane counts once.
QList<char32_t> characters(const QString &text)
{
    QList<char32_t> result;
    for (const char32_t c : text.toUcs4())
        result.append(c);
    return result;
}

QString textOf(const QList<char32_t> &chars)
{
    return QString::fromUcs4(chars.constData(), chars.size());
}

bool isNumeral(char32_t c)
{
    // Wider than 0 to 9: digits of other scripts, Roman numeral characters and fractions count as
    // well. decimalValue refuses them later, so they never get an automatic colon by value.
    return QChar::isDigit(c) || QChar::category(c) == QChar::Number_Letter
        || QChar::category(c) == QChar::Number_Other;
}

// Plain decimal digits only, as a number parser of the person's typing would read them.
std::optional<int> decimalValue(const QList<char32_t> &digits)
{
    // The callers pass one or two digits, so the value cannot overflow.
    int value = 0;
    for (const char32_t c : digits) {
        if (c < U'0' || c > U'9')
            return std::nullopt;
        value = value * 10 + static_cast<int>(c - U'0');
    }
    return value;
}

QString clockForm(const QList<char32_t> &digits)
{
    return textOf(digits.mid(0, 2)) + QLatin1Char(':') + textOf(digits.mid(2, 2));
}

QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Only spaces and tabs are blank here; a line break counts as text.
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString normalizeTypedTime(const QString &newText, const QString &oldText)
{
    if (newText.isEmpty())
        return newText;
    const QList<char32_t> chars = characters(newText);
    QList<char32_t> digits;
    bool hasColon = false;
    for (const char32_t c : chars) {
        if (c == U':') {
            hasColon = true;
        } else if (isNumeral(c)) {
            digits.append(c);
        } else {
            // Words, spaces and dots: a worded time is never touched.
            return newText;
        }
    }
    // Digits after the fourth are dropped whenever the text is rebuilt from this list.
    digits = digits.mid(0, 4);

    if (hasColon) {
        const QStringList pieces = newText.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        // One colon with up to two characters after it is left alone, so "9:" and "12:3" can be
        // typed on. "12:345" is rebuilt as "12:34".
        if (pieces.size() == 2 && characters(pieces.at(1)).size() <= 2)
            return newText;
        return clockForm(digits);
    }

    // Tells typing from deleting. Without it, deleting the colon of "9:" would leave "9" and bring
    // the colon straight back.
    const bool grown = chars.size() > characters(oldText).size();
    switch (digits.size()) {
    case 1: {
        const auto value = decimalValue(digits);
        // No hour of two digits starts with 3 to 9, so the hour is complete. After 0, 1 or 2 a
        // second digit may follow.
        if (value && grown && *value >= 3 && *value <= 9)
            return textOf(digits) + QLatin1Char(':');
        return newText;
    }
    case 2: {
        if (!grown)
            return newText;
        const auto value = decimalValue(digits);
        if (!value)
            return newText;
        // "23" is an hour and becomes "23:"; "45" cannot be one and is split into "4:5".
        if (*value <= 23)
            return textOf(digits) + QLatin1Char(':');
        return textOf(digits.mid(0, 1)) + QLatin1Char(':') + textOf(digits.mid(1, 1));
    }
    default:
        // Four digits entered at once, such as "1430", become "14:30".
        return clockForm(digits);
    }
}

QList<QuickTimeChip> quickTimeChips(const QDateTime &now)
{
    QList<QuickTimeChip> chips;
    const QDateTime local = now.toLocalTime();

    // A whole minute: the next one unless the seconds are 0 already.
    QDateTime inAnHour = local.addSecs(3600);
    // At 14:20:30 an hour later is 15:20:30, which is cut to 15:20 and moved on to 15:21, so the
    // reminder never comes less than an hour from now.
    if (inAnHour.time().second() != 0) {
        const QTime t = inAnHour.time();
        inAnHour = QDateTime(inAnHour.date(), QTime(t.hour(), t.minute()), Qt::LocalTime).addSecs(60);
    }
    chips.append({QStringLiteral("In 1h"), inAnHour.toUTC()});

    // Offered up to 18:59; from 19:00 on, eight o'clock is too close to the "In 1h" chip's time or
    // already past.
    if (local.time().hour() < 19) {
        const QDateTime tonight(local.date(), QTime(20, 0), Qt::LocalTime);
        if (tonight.isValid())
            chips.append({QStringLiteral("Tonight"), tonight.toUTC()});
    }

    const QDate tomorrow = local.date().addDays(1);
    if (!tomorrow.isValid())
        return chips;
    const QDateTime morning(tomorrow, QTime(9, 0), Qt::LocalTime);
    if (morning.isValid())
        chips.append({QStringLiteral("Tomorrow"), morning.toUTC()});
    return chips;
}

bool reminderHasText(const QString &draft)
{
    return !trimmedSpacesAndTabs(draft).isEmpty();
}

std::optional<QDateTime> reminderParsedDue(const QString &when, const QDateTime &now)
{
    if (trimmedSpacesAndTabs(when).isEmpty())
        return ReminderStore::defaultDue();
    return ReminderStore::parse(when, now);
}

QString defaultDueHint()
{
    // Some locales' short time style carries seconds; a due time never has any.
    QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    format.remove(seconds);
    return QLocale::system().toString(ReminderStore::defaultDue().toLocalTime().time(), format);
}

QString countdownHelp(const QDateTime &date)
{
    return QStringLiteral("Count down the days to ") + weekdayDayMonthText(date.toLocalTime().date())
        + QStringLiteral(" instead");
}

QString chipHelp(const QDateTime &date, bool hasText)
{
    // Without text the chip explains what is needed first instead of naming its time.
    if (!hasText)
        return QStringLiteral("Type what to remember first");
    return QStringLiteral("Remind me ") + Reminder::relativeDueLabel(date);
}

int quickChipsShown(double available, double fieldWidth, double spacing, const QList<double> &chipWidths)
{
    const auto widthWith = [&](qsizetype chips) {
        double width = fieldWidth;
        for (qsizetype i = 0; i < chips; ++i)
            width += spacing + chipWidths.at(i);
        // The flexible space (minimum 0) still stands after a spacing.
        return width + spacing;
    };
    // At most three chips are considered, even when more widths are given.
    const qsizetype all = std::min<qsizetype>(3, chipWidths.size());
    if (widthWith(all) <= available)
        return static_cast<int>(all);
    // There is no step with two chips: it is all, one or none. With a field of 100, spacing 8 and
    // chips of 50, 60 and 70, all need 312 and one needs 166, so 250 available shows one.
    if (all > 1 && widthWith(1) <= available)
        return 1;
    return 0;
}
