/*
 * Keeps all four week columns in one flat list, where a column is simply the routines sharing a
 * week number, in list order. Moving a routine therefore means translating a position within a
 * column into an index of the whole list. Done state is a set of month keys rather than a flag, so
 * a routine opens again by itself when the month changes. The toggles work out the wanted state
 * and leave the writing to setDone() and setMonths().
 */
#include "store/RoutineStore.h"

#include "platform/Clock.h"
#include "store/FreshChange.h"
#include "store/TextLimits.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

QDate today()
{
    return Clock::instance().now().toLocalTime().date();
}

std::optional<int> decimalInteger(const QString &text)
{
    // The pattern settles what counts as a number; the conversion can then fail only on values
    // outside the range of int, which also yield nothing.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

RoutineStore::RoutineStore(const SaveContext &saving, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_list(saving, fileName, folder)
{
}

QList<RoutineItem> RoutineStore::items(int week) const
{
    QList<RoutineItem> column;
    for (const RoutineItem &routine : m_list.items()) {
        if (routine.week == week)
            column.append(routine);
    }
    return column;
}

std::optional<RoutineItem> RoutineStore::find(const QString &reference) const
{
    if (reference.isEmpty())
        return std::nullopt;
    // "2.3" is the third routine of week 2, and gives nothing if that column has only two. "v1.2"
    // also splits in two, but "v1" is no number, so it is searched for in the titles.
    const QStringList pieces = reference.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() == 2) {
        const auto week = decimalInteger(pieces[0]);
        const auto number = decimalInteger(pieces[1]);
        if (week && number) {
            const QList<RoutineItem> column = items(*week);
            if (*number >= 1 && *number <= column.size())
                return column.at(*number - 1);
            return std::nullopt;
        }
    }
    const QString needle = reference.toLower();
    for (const RoutineItem &routine : m_list.items()) {
        if (routine.title.toLower().contains(needle))
            return routine;
    }
    return std::nullopt;
}

std::optional<QUuid> RoutineStore::add(const QString &title, int week)
{
    const FreshChange fresh(m_list);
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || titleLengthProblem(trimmed, "routine title"))
        return std::nullopt;
    RoutineItem routine;
    routine.id = QUuid::createUuid();
    routine.title = trimmed;
    routine.week = clampedWeek(week);
    m_list.commit(m_list.items() + QList<RoutineItem>{routine});
    return routine.id;
}

void RoutineStore::rename(const QUuid &id, const QString &title)
{
    if (titleLengthProblem(title, "routine title"))
        return;
    const FreshChange fresh(m_list);
    QList<RoutineItem> items = m_list.items();
    const auto it = std::find_if(items.begin(), items.end(), [&](const RoutineItem &r) { return r.id == id; });
    if (it == items.end())
        return;
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        items.erase(it);
    else
        it->title = trimmed;
    m_list.commit(items);
}

void RoutineStore::move(const QUuid &id, int week, std::optional<int> position)
{
    const FreshChange fresh(m_list);
    QList<RoutineItem> items = m_list.items();
    const auto it = std::find_if(items.begin(), items.end(), [&](const RoutineItem &r) { return r.id == id; });
    if (it == items.end())
        return;
    // Copied before the erase, which invalidates the iterator. Since the routine is taken out
    // first, positions count only the others: in a column A, B, C, moving A to position 1 puts it
    // before C, giving B, A, C.
    RoutineItem routine = *it;
    items.erase(it);
    routine.week = clampedWeek(week);

    // Where the column's routines now stand in the list.
    QList<qsizetype> column;
    // Maps column positions to list indexes: with weeks 1, 2, 1, 2 left in the list, column 2
    // stands at indexes 1 and 3, so position 1 inserts at index 3.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].week == routine.week)
            column.append(i);
    }
    // An empty column has no routine to stand in front of, whatever the position.
    if (position && *position < column.size() && !column.isEmpty())
        items.insert(column.at(std::max(*position, 0)), routine);
    else
        items.append(routine);
    m_list.commit(items);
}

void RoutineStore::setDone(const QUuid &id, bool done)
{
    const QString key = monthKey();
    m_list.changeById(id, [&](RoutineItem &routine) {
        // Removing the key before adding it keeps it from appearing twice, however often the
        // routine is ticked off.
        routine.doneMonths.removeAll(key);
        if (done)
            routine.doneMonths.append(key);
        // New keys go at the end, so cutting from the front drops the oldest: a thirteenth key
        // pushes out the first.
        if (routine.doneMonths.size() > maxDoneMonths)
            routine.doneMonths = routine.doneMonths.mid(routine.doneMonths.size() - maxDoneMonths);
    });
}

void RoutineStore::toggleDone(const QUuid &id)
{
    const FreshChange fresh(m_list);
    const auto &all = m_list.items();
    const auto it = std::find_if(all.cbegin(), all.cend(), [&](const RoutineItem &r) { return r.id == id; });
    if (it == all.cend())
        return;
    setDone(id, !it->doneMonths.contains(monthKey()));
}

void RoutineStore::setMonths(const QUuid &id, const std::optional<QList<int>> &months)
{
    std::optional<QList<int>> cleaned;
    if (months) {
        QList<int> kept;
        for (int month : *months) {
            if (month >= 1 && month <= 12 && !kept.contains(month))
                kept.append(month);
        }
        std::sort(kept.begin(), kept.end());
        // Due in all twelve months is stored as no list at all, so the same meaning has one form.
        if (!kept.isEmpty() && kept.size() < 12)
            cleaned = kept;
    }
    m_list.changeById(id, [&](RoutineItem &routine) { routine.months = cleaned; });
}

void RoutineStore::toggleMonth(const QUuid &id, int month)
{
    const FreshChange fresh(m_list);
    const auto &all = m_list.items();
    const auto it = std::find_if(all.cbegin(), all.cend(), [&](const RoutineItem &r) { return r.id == id; });
    if (it == all.cend())
        return;
    // With no list yet, toggling April makes the routine due only in April, rather than in all
    // months but April. Toggling April off again leaves an empty list, which setMonths() turns
    // back into every month.
    QList<int> months;
    if (!it->months) {
        months = {month};
    } else {
        months = *it->months;
        if (months.contains(month))
            months.removeAll(month);
        else
            months.append(month);
    }
    setMonths(id, months);
}

void RoutineStore::remove(const QUuid &id)
{
    const FreshChange fresh(m_list);
    QList<RoutineItem> items = m_list.items();
    items.removeIf([&](const RoutineItem &r) { return r.id == id; });
    m_list.commit(items);
}

QString RoutineStore::monthKey()
{
    return monthKey(today());
}

QString RoutineStore::monthKey(const QDate &day)
{
    // Zero padding gives every month of a year the same width, as in "2026-03"; setDone() and
    // toggleDone() compare these keys as plain text, so the format must not vary.
    return QStringLiteral("%1-%2")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'));
}

QString RoutineStore::weekDays(int week)
{
    const int column = clampedWeek(week);
    // Column 2 runs from 7 * 2 - 6 = 8 to 14. The last column starts at 22 and is stretched to the
    // month's end, 28 in a short February, with 31 standing in if the date is invalid.
    const int first = 7 * column - 6;
    int last = 7 * column;
    if (column == 4) {
        const int days = today().daysInMonth();
        last = days > 0 ? days : 31;
    }
    return QString::number(first) + QChar(0x2013) + QString::number(last);
}

int RoutineStore::weekColumn(int dayOfMonth)
{
    // Day 7 gives 6 / 7 + 1 = 1 and day 8 gives 2. Days 29 to 31 would give 5, which the clamp
    // folds into column 4.
    return std::clamp((dayOfMonth - 1) / 7 + 1, 1, 4);
}

int RoutineStore::currentWeekColumn()
{
    return weekColumn(today());
}
