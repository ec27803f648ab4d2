/*
 * Keeps the list of countdowns and turns typed text into a day. Days are stored and compared as
 * the start of the local day, expressed in UTC. The list shown to the person is a filtered and
 * sorted view, and the numbers accepted by find count along that view, not along the stored list.
 * addText only works out a date and stores nothing; passing the result to add is up to the caller.
 */
#include "store/CountdownStore.h"

#include "platform/Clock.h"
#include "store/FreshChange.h"
#include "store/ReminderPhraseParser.h"
#include "store/TextLimits.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

QDateTime startOfDay(const QDateTime &moment)
{
    // The day is cut in local time and only then converted: in a zone one hour ahead of UTC, Mar 9
    // 15:30 local becomes Mar 8 23:00 UTC. Cutting after the conversion could land on another day.
    return moment.toLocalTime().date().startOfDay().toUTC();
}

std::optional<QDateTime> startOfDay(const QDate &day)
{
    if (!day.isValid())
        return std::nullopt;
    const QDateTime start = day.startOfDay();
    if (!start.isValid())
        return std::nullopt;
    return start.toUTC();
}

// Formats read with English month names whatever the person's locale.
QDate readDate(const QString &text, const QString &format)
{
    return QLocale::c().toDate(text, format);
}

// Tried in this order, and the first match wins. With slashes the day comes first, so 03/04/2025
// is 3 April.
const std::array<QString, 8> kFullDateFormats{
    QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"),
    QStringLiteral("dd/MM/yyyy"), QStringLiteral("MMM d yyyy"), QStringLiteral("d MMM yyyy"),
    QStringLiteral("MMMM d yyyy"), QStringLiteral("d MMMM yyyy"),
};

const std::array<QString, 6> kDayMonthFormats{
    QStringLiteral("d.M"), QStringLiteral("dd.MM"), QStringLiteral("MMM d"),
    QStringLiteral("d MMM"), QStringLiteral("MMMM d"), QStringLiteral("d MMMM"),
};

} // namespace

CountdownStore::CountdownStore(const SaveContext &saving, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_list(saving, fileName, folder)
{
}

QList<Countdown> CountdownStore::upcoming() const
{
    // A countdown for today has exactly this date, so it is still shown until the local day ends.
    const QDateTime today = startOfDay(Clock::instance().now());
    QList<Countdown> shown;
    for (const Countdown &countdown : m_list.items()) {
        if (countdown.date >= today)
            shown.append(countdown);
    }
    // Countdowns for the same day stay in their stored order, which keeps their numbers steady
    // between calls.
    std::stable_sort(shown.begin(), shown.end(), [](const Countdown &a, const Countdown &b) { return a.date < b.date; });
    return shown;
}

std::optional<Countdown> CountdownStore::find(const QString &reference) const
{
    if (reference.isEmpty())
        return std::nullopt;
    const QList<Countdown> shown = upcoming();
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (integer.match(reference).hasMatch()) {
        // Numbers start at 1. One that is out of range falls through to the title search: with
        // three countdowns shown, "2" gives the second, while "2025" finds a title containing
        // 2025.
        bool ok = false;
        const qlonglong n = reference.toLongLong(&ok);
        if (ok && n >= 1 && n <= shown.size())
            return shown.at(n - 1);
    }
    for (const Countdown &countdown : shown) {
        if (countdown.title.contains(reference, Qt::CaseInsensitive))
            return countdown;
    }
    return std::nullopt;
}

std::optional<QUuid> CountdownStore::add(const QString &title, const QDateTime &date)
{
    const FreshChange fresh(m_list);
    const QString trimmed = title.trimmed();
    // The checks come before the commit, so a blank or overlong title or a date that can't be
    // stored adds nothing.
    if (trimmed.isEmpty() || !isStorableDate(startOfDay(date)) || titleLengthProblem(trimmed, "countdown title"))
        return std::nullopt;
    const QDateTime today = startOfDay(Clock::instance().now());
    QList<Countdown> items = m_list.items();
    // Adding also clears out countdowns whose day has passed. Both changes are made on a copy and
    // committed together.
    items.removeIf([&](const Countdown &c) { return c.date < today; });
    Countdown countdown{QUuid::createUuid(), trimmed, startOfDay(date)};
    items.append(countdown);
    m_list.commit(items);
    return countdown.id;
}

void CountdownStore::remove(const QUuid &id)
{
    m_list.removeById(id);
}

std::optional<QDateTime> CountdownStore::addText(const QString &input, const QDateTime &now)
{
    static const QRegularExpression edges(QStringLiteral("^[ \\t]+|[ \\t]+$"));
    const QString text = QString(input).remove(edges);
    if (text.isEmpty() || !now.isValid())
        return std::nullopt;

    for (const QString &format : kFullDateFormats) {
        const QDate day = readDate(text, format);
        if (day.isValid())
            return startOfDay(day);
    }

    const QDate today = now.toLocalTime().date();
    // The year is added before parsing, so the day is checked against this year's calendar: these
    // formats accept 29.2 only in a leap year.
    const QString withYear = text + QLatin1Char(' ') + QString::number(today.year());
    for (const QString &format : kDayMonthFormats) {
        const QDate day = readDate(withYear, format + QStringLiteral(" yyyy"));
        if (!day.isValid())
            continue;
        // A day already past means next year: on 10 June 2025, "1.3" gives 1 March 2026, while
        // "10.6" is today and stays.
        if (day < today)
            return startOfDay(day.addYears(1));
        return startOfDay(day);
    }

    static const QRegularExpression inDays(QStringLiteral("^in ([0-9]+) days?$"));
    const QRegularExpressionMatch match = inDays.match(text.toLower());
    if (match.hasMatch()) {
        bool ok = false;
        const int days = match.captured(1).toInt(&ok);
        // A number too large for an int leaves ok false, and the text goes on to the phrase
        // parser.
        if (ok)
            return startOfDay(today.addDays(days));
    }

    // Phrases are tried only after the fixed forms have failed. A phrase may carry a time of day,
    // which is dropped here because a countdown knows only days.
    if (const auto moment = ReminderPhraseParser::parse(text, now))
        return startOfDay(*moment);
    return std::nullopt;
}
