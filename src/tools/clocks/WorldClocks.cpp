/*
 * Turns a comma-joined setting text into a list of clocks and back, and works out the menu rows
 * and the offset wording for them. Reading goes from stored through parse to parseEntry; writing
 * goes from store through serialize, after which the shared WorldClockSetting object announces the
 * change. addable and removingName build new lists and leave their input alone, so an edit lasts
 * once its result is passed to store. The clocks themselves are not cached here: each call to
 * stored reads the setting again.
 */
#include "tools/clocks/WorldClocks.h"

#include "platform/Defaults.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace WorldClocks {

QString settingKey()
{
    return QStringLiteral("worldClocks");
}

const QList<WorldClock> &cities()
{
    // Built at the first call and shared by reference from then on. Los Angeles and San Francisco
    // have the same zone, so the name, not the zone, tells two cities apart. The rows are in
    // alphabetical order, which is also the order addable returns.
    static const QList<WorldClock> table = {
        {QStringLiteral("Amsterdam"), QStringLiteral("Europe/Amsterdam")},
        {QStringLiteral("Athens"), QStringLiteral("Europe/Athens")},
        {QStringLiteral("Auckland"), QStringLiteral("Pacific/Auckland")},
        {QStringLiteral("Bangkok"), QStringLiteral("Asia/Bangkok")},
        {QStringLiteral("Berlin"), QStringLiteral("Europe/Berlin")},
        {QStringLiteral("Buenos Aires"), QStringLiteral("America/Argentina/Buenos_Aires")},
        {QStringLiteral("Cairo"), QStringLiteral("Africa/Cairo")},
        {QStringLiteral("Chicago"), QStringLiteral("America/Chicago")},
        {QStringLiteral("Denver"), QStringLiteral("America/Denver")},
        {QStringLiteral("Dubai"), QStringLiteral("Asia/Dubai")},
        {QStringLiteral("Dublin"), QStringLiteral("Europe/Dublin")},
        {QStringLiteral("Hong Kong"), QStringLiteral("Asia/Hong_Kong")},
        {QStringLiteral("Istanbul"), QStringLiteral("Europe/Istanbul")},
        {QStringLiteral("Jakarta"), QStringLiteral("Asia/Jakarta")},
        {QStringLiteral("Johannesburg"), QStringLiteral("Africa/Johannesburg")},
        {QStringLiteral("Kyiv"), QStringLiteral("Europe/Kyiv")},
        {QStringLiteral("Lagos"), QStringLiteral("Africa/Lagos")},
        {QStringLiteral("Lisbon"), QStringLiteral("Europe/Lisbon")},
        {QStringLiteral("London"), QStringLiteral("Europe/London")},
        {QStringLiteral("Los Angeles"), QStringLiteral("America/Los_Angeles")},
        {QStringLiteral("Madrid"), QStringLiteral("Europe/Madrid")},
        {QStringLiteral("Mexico City"), QStringLiteral("America/Mexico_City")},
        {QStringLiteral("Moscow"), QStringLiteral("Europe/Moscow")},
        {QStringLiteral("Mumbai"), QStringLiteral("Asia/Kolkata")},
        {QStringLiteral("New York"), QStringLiteral("America/New_York")},
        {QStringLiteral("Paris"), QStringLiteral("Europe/Paris")},
        {QStringLiteral("Riyadh"), QStringLiteral("Asia/Riyadh")},
        {QStringLiteral("Rome"), QStringLiteral("Europe/Rome")},
        {QStringLiteral("San Francisco"), QStringLiteral("America/Los_Angeles")},
        {QStringLiteral("São Paulo"), QStringLiteral("America/Sao_Paulo")},
        {QStringLiteral("Seoul"), QStringLiteral("Asia/Seoul")},
        {QStringLiteral("Shanghai"), QStringLiteral("Asia/Shanghai")},
        {QStringLiteral("Singapore"), QStringLiteral("Asia/Singapore")},
        {QStringLiteral("Stockholm"), QStringLiteral("Europe/Stockholm")},
        {QStringLiteral("Sydney"), QStringLiteral("Australia/Sydney")},
        {QStringLiteral("Tel Aviv"), QStringLiteral("Asia/Jerusalem")},
        {QStringLiteral("Tokyo"), QStringLiteral("Asia/Tokyo")},
        {QStringLiteral("Toronto"), QStringLiteral("America/Toronto")},
        {QStringLiteral("Vancouver"), QStringLiteral("America/Vancouver")},
        {QStringLiteral("Warsaw"), QStringLiteral("Europe/Warsaw")},
        {QStringLiteral("Zurich"), QStringLiteral("Europe/Zurich")},
    };
    return table;
}

QList<WorldClock> parse(const QString &setting)
{
    QList<WorldClock> clocks;
    // Skipping empty pieces makes an empty setting, or a stray comma at either end, give no entry
    // instead of a broken one.
    const QStringList entries = setting.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        // An entry that fails is left out on its own; the others keep their order.
        if (auto clock = parseEntry(entry))
            clocks.append(*clock);
    }
    return clocks;
}

std::optional<WorldClock> parseEntry(const QString &entry)
{
    // Only the first "|" separates: the identifier is everything after it, and nothing is trimmed.
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    // A bar of -1 means no separator and 0 an empty name; a bar in last place means an empty zone.
    // "Paris|Europe/Paris" has its bar at 5, which gives "Paris" and "Europe/Paris".
    if (bar <= 0 || bar == entry.size() - 1)
        return std::nullopt;
    WorldClock clock{entry.left(bar), entry.mid(bar + 1)};
    // The answer depends on the time-zone data of the system, so the same entry can parse on one
    // machine and be dropped on another.
    if (!QTimeZone::isTimeZoneIdAvailable(clock.zone.toUtf8()))
        return std::nullopt;
    return clock;
}

// Nothing is escaped. For the text to read back as the same list, a name must hold neither "," nor
// "|", and a zone no ",".
QString serialize(const QList<WorldClock> &clocks)
{
    QStringList entries;
    for (const WorldClock &clock : clocks)
        entries.append(clock.name + QLatin1Char('|') + clock.zone);
    return entries.join(QLatin1Char(','));
}

QString offsetText(const QDateTime &at, const QTimeZone &zone, const QTimeZone &here)
{
    // Both offsets are taken at the same instant, so daylight saving counts on either side and the
    // result can change during the year.
    const qint64 difference = qint64(zone.offsetFromUtc(at)) - here.offsetFromUtc(at);
    // Differences under a full minute would otherwise be written as "0h" with a sign.
    if (difference >= -59 && difference <= 59)
        return QStringLiteral("Same time as here");
    // The magnitude is at least 60 seconds from here on, so a value that is not positive enough
    // for "+" is negative.
    const QString sign = difference >= 60 ? QStringLiteral("+") : QStringLiteral("\u2212");
    // Seconds beyond the whole minute are cut off. A difference of 19800 gives 330 minutes, so 5h
    // and 30m; 2700 gives 45 minutes, written "+0h 45m"; -21600 gives 360, whose zero minutes are
    // left out.
    const qint64 minutes = std::llabs(difference) / 60;
    QString text = sign + QString::number(minutes / 60) + QLatin1Char('h');
    if (minutes % 60 != 0)
        text += QLatin1Char(' ') + QString::number(minutes % 60) + QLatin1Char('m');
    return text + QStringLiteral(" from here");
}

QList<WorldClock> addable(const QList<WorldClock> &clocks)
{
    QList<WorldClock> rows;
    for (const WorldClock &city : cities()) {
        const bool taken = std::any_of(clocks.begin(), clocks.end(),
                                       [&](const WorldClock &clock) { return clock.name == city.name; });
        if (!taken)
            rows.append(city);
    }
    return rows;
}

QList<WorldClock> removingName(const QList<WorldClock> &clocks, const QString &name)
{
    QList<WorldClock> rest;
    for (const WorldClock &clock : clocks) {
        if (clock.name != name)
            rest.append(clock);
    }
    return rest;
}

QList<WorldClock> stored()
{
    return parse(Defaults::suite().string(settingKey()).value_or(QString()));
}

void store(const QList<WorldClock> &clocks)
{
    // Written before the signal, so a slot that calls stored() already reads the new list. The
    // signal also goes out when the list is unchanged.
    Defaults::suite().setString(settingKey(), serialize(clocks));
    emit WorldClockSetting::instance().changed();
}

} // namespace WorldClocks

WorldClockSetting &WorldClockSetting::instance()
{
    // One object for the whole process, created at first use, so that the views connect to the
    // same sender that store emits from.
    static WorldClockSetting setting;
    return setting;
}
