#pragma once

#include "store/RoutineItem.h"
#include "store/StoredList.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <optional>

// A workspace's monthly routines in routines.json. The stored order is the order within each
// week column; only move() changes it. Every change goes through the list's commit, so an
// unchanged list saves nothing and calls no hook.
class RoutineStore final : public QObject
{
    Q_OBJECT
public:
    static inline const QString fileName = QStringLiteral("routines.json");
    static constexpr int maxDoneMonths = 12;

    RoutineStore(const SaveContext &saving, const QString &folder, QObject *parent = nullptr);

    StoredList<RoutineItem> &list() { return m_list; }
    const StoredList<RoutineItem> &list() const { return m_list; }
    // As every store: a pending save written now, and the file with its problem and last save.
    void flush() { m_list.flush(); }
    const StoredFile &storedFile() const { return m_list.storedFile(); }

    // The routines of one column in stored order, whatever their months and done state.
    QList<RoutineItem> items(int week) const;
    // "W.N" names routine N (from 1) of column W, and then no title is searched; any other text
    // finds the first routine whose title contains it (both lower-cased). An empty text names
    // nothing.
    std::optional<RoutineItem> find(const QString &reference) const;

    // The title is trimmed; a blank one adds nothing. The week is clamped to 1 to 4. Returns
    // the new routine's id.
    std::optional<QUuid> add(const QString &title, int week);
    // A blank title removes the routine.
    void rename(const QUuid &id, const QString &title);
    // Into column `week` (clamped), before the column's routine at `position` (counted from 0,
    // below 0 as 0); without a position, or past the column's end, last in the column.
    void move(const QUuid &id, int week, std::optional<int> position = std::nullopt);
    // Done or open for the current month.
    void setDone(const QUuid &id, bool done);
    void toggleDone(const QUuid &id);
    // Only 1 to 12, without repeats, ascending; none, an empty list or all twelve mean every month.
    void setMonths(const QUuid &id, const std::optional<QList<int>> &months);
    void toggleMonth(const QUuid &id, int month);
    void remove(const QUuid &id);

    // "2026-10" of the clock's current month in the local calendar.
    static QString monthKey();
    static QString monthKey(const QDate &day);
    // The days a column covers this month: "1–7", "8–14", "15–21", "22–31".
    static QString weekDays(int week);
    // The column of a day of the month: days 1–7 are week 1 … 22 to the month's end week 4.
    static int weekColumn(int dayOfMonth);
    static int weekColumn(const QDate &day) { return weekColumn(day.day()); }
    // The column of today.
    static int currentWeekColumn();
    static int clampedWeek(int week) { return std::clamp(week, 1, 4); }

private:
    StoredList<RoutineItem> m_list;
};
