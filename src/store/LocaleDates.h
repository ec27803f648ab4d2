#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// Dates as the person's locale writes them (QLocale::system()), in local time.

// Abbreviated weekday, day and abbreviated month ("Tue, Mar 4" / "Di., 4. März").
QString weekdayDayMonthText(const QDate &day);
// The same with the year ("Tue, Mar 4, 2025").
QString weekdayDayMonthYearText(const QDate &day);
// An instant in local time as `locale` writes it: the abbreviated date (month name, day, year)
// and the time to the second ("Nov 14, 2023, 11:13:20 PM", "14. Nov. 2023, 23:13:20").
QString dateAndTimeWithSecondsText(const QDateTime &moment, const QLocale &locale);
// A range of days by abbreviated month and day, the month written once when both days share it
// ("Mar 3 – 9", "Mar 31 – Apr 6", "3–9 Mar").
QString dayRangeText(const QDate &first, const QDate &last);

// A span of time from `start` (included) to `end` (excluded).
struct DateInterval
{
    QDateTime start;
    QDateTime end;

    bool contains(const QDateTime &moment) const { return start <= moment && moment < end; }
    friend bool operator==(const DateInterval &, const DateInterval &) = default;
};

// The calendar week (the locale's first weekday) that holds the moment: its start at local
// midnight and the start of the next week, in local time.
DateInterval calendarWeekContaining(const QDateTime &moment);
