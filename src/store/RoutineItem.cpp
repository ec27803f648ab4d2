/*
 * Answers in which months a routine is due, and converts a routine to and from JSON. The label and
 * the next month work on a sorted copy of the months, so they do not depend on the stored order.
 */
#include "store/RoutineItem.h"

#include "platform/Clock.h"
#include "store/Json.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>

namespace {

int currentMonth()
{
    return Clock::instance().now().toLocalTime().date().month();
}

std::optional<QList<int>> sortedMonths(const std::optional<QList<int>> &months)
{
    // An empty list is treated like no list, which also guarantees that callers can take the first
    // element.
    if (!months || months->isEmpty())
        return std::nullopt;
    QList<int> sorted = *months;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

bool RoutineItem::isDueThisMonth() const
{
    return !months || months->contains(currentMonth());
}

std::optional<QString> RoutineItem::monthsLabel() const
{
    const auto sorted = sortedMonths(months);
    if (!sorted)
        return std::nullopt;
    QStringList names;
    for (int month : *sorted)
        names.append(monthShortName(month));
    return names.join(QStringLiteral(" · "));
}

std::optional<QString> RoutineItem::nextDueMonth() const
{
    const auto sorted = sortedMonths(months);
    if (!sorted)
        return std::nullopt;
    const int current = currentMonth();
    // Strictly later, so the current month is never its own answer while another follows: with 1,
    // 4, 7, 10, April gives July. In November nothing is later and the first entry, January, is
    // used.
    const auto later = std::find_if(sorted->cbegin(), sorted->cend(), [current](int m) { return m > current; });
    return monthShortName(later != sorted->cend() ? *later : sorted->first());
}

QString monthShortName(int month)
{
    if (month < 1 || month > 12)
        return QString::number(month);
    return QLocale::system().monthName(month, QLocale::ShortFormat);
}

QJsonObject toJson(const RoutineItem &routine)
{
    QJsonObject object{
        {QStringLiteral("id"), uuidText(routine.id)},
        {QStringLiteral("title"), routine.title},
        {QStringLiteral("week"), routine.week},
        {QStringLiteral("doneMonths"), QJsonArray::fromStringList(routine.doneMonths)},
    };
    // The key is left out for a routine due every month, and reading takes its absence the same
    // way.
    if (routine.months) {
        QJsonArray months;
        for (int month : *routine.months)
            months.append(month);
        object.insert(QStringLiteral("months"), months);
    }
    return object;
}

bool fromJson(const QJsonValue &value, RoutineItem &routine, QString &error)
{
    JsonReader reader(value, error);
    reader.required("id", routine.id);
    reader.required("title", routine.title);
    reader.required("week", routine.week);
    reader.required("doneMonths", routine.doneMonths);
    // Cleared first, so a reused item cannot keep months the JSON does not have. The list is then
    // read into a local and assigned only if the reader is still ok.
    routine.months.reset();
    if (reader.ok() && reader.raw("months")) {
        QList<int> months;
        reader.required("months", months);
        if (reader.ok())
            routine.months = months;
    }
    return reader.ok();
}
