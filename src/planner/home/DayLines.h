#pragma once

#include "store/Countdown.h"
#include "store/Reminder.h"
#include "store/RoutineItem.h"
#include "store/TodoItem.h"
#include "vocabulary/Feature.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <optional>

// One entry of the Today card.
struct DayLine
{
    QString id;
    QString icon;
    QString text;
    std::optional<QString> detail;
    bool urgent = false;

    friend bool operator==(const DayLine &, const DayLine &) = default;
};

// A meeting of today as the Today card reads it.
struct DayMeeting
{
    QString title;
    QDateTime start;
    QDateTime end;
};

// What the Today card reads, gathered from the model and the current workspace.
struct DaySources
{
    QSet<Feature> features;
    // Meetings count only with calendar access; today's meetings in start order.
    bool calendarGranted = false;
    QList<DayMeeting> meetings;
    // Every reminder in stored order.
    QList<Reminder> reminders;
    // Countdowns dated today or later, by date.
    QList<Countdown> upcoming;
    // The routines of now's week column, in stored order, whatever their months.
    QList<RoutineItem> weekRoutines;
    // Every to-do of the workspace.
    QList<TodoItem> todos;
};

// The card's entries at `now`: the meeting in progress and the next one, up to three reminders
// due by the end of today, the two nearest countdowns, then the open routines of the week and
// the open to-dos as counts. A section whose feature is off adds nothing.
QList<DayLine> dayLines(const DaySources &sources, const QDateTime &now);

// The header's date: abbreviated weekday, day and abbreviated month in the locale's order.
QString dayHeaderText(const QDateTime &now);
// A time of day in the locale's short style, without seconds.
QString shortTimeText(const QDateTime &moment);
// The same, for the wall clock of another zone.
QString shortTimeText(const QDateTime &moment, const QTimeZone &zone);
