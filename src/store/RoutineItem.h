#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// A monthly routine: done once a month in one week column (1 to 4), in every month or only in
// `months`. `doneMonths` holds the month keys ("2026-10") of the months it was ticked off in,
// oldest first, at most 12.
struct RoutineItem final
{
    QUuid id;
    QString title;
    int week = 1;
    QStringList doneMonths;
    std::optional<QList<int>> months;

    // The month sets offered for "every three months".
    static inline const QList<QList<int>> quarterPatterns{{1, 4, 7, 10}, {2, 5, 8, 11}, {3, 6, 9, 12}};

    // Against the clock's current month in the local calendar.
    bool isDueThisMonth() const;
    // "Jan · Apr · Jul · Oct"; nothing for every month.
    std::optional<QString> monthsLabel() const;
    // The next listed month after this one (wrapping into next year); nothing for every month.
    std::optional<QString> nextDueMonth() const;

    friend bool operator==(const RoutineItem &, const RoutineItem &) = default;
};

// The locale's abbreviated month name for 1 to 12; any other number as digits.
QString monthShortName(int month);

QJsonObject toJson(const RoutineItem &routine);
bool fromJson(const QJsonValue &value, RoutineItem &routine, QString &error);
