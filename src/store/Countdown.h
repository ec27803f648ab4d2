#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

// A day counted down to. `date` is the start of that day (local midnight) in the time zone in
// force when it was added.
struct Countdown final
{
    QUuid id;
    QString title;
    QDateTime date;

    // Whole calendar days from the start of now's day to `date`: 0 today, 1 tomorrow, negative
    // once the day has passed.
    int daysLeft(const QDateTime &now) const;
    // "Today", "Tomorrow" or "12 days", against the clock's now.
    QString daysLeftLabel() const;

    friend bool operator==(const Countdown &, const Countdown &) = default;
};

QJsonObject toJson(const Countdown &countdown);
bool fromJson(const QJsonValue &value, Countdown &countdown, QString &error);
class JsonWriter;
class JsonFormReader;
void writeJson(JsonWriter &writer, const Countdown &countdown);
bool readJson(JsonFormReader &reader, Countdown &countdown);
