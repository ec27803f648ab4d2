#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// One named countdown timer. Running while `endsAt` is present; paused otherwise, with
// `remaining` seconds left (or the whole `duration` when a hand-edited record has neither).
struct CountdownTimer final
{
    QUuid id;
    QString title;
    double duration = 0;
    std::optional<QDateTime> endsAt;
    std::optional<double> remaining;

    bool isRunning() const { return endsAt.has_value(); }
    // Seconds left at `now`: max(0, endsAt - now) while running, else `remaining` or `duration`.
    // Never negative and always finite; a paused time is also held to TimerStore::maxDuration, so
    // a hand-edited record cannot break a countdown or its resumption.
    double timeLeft(const QDateTime &now) const;
    double timeLeft() const;

    friend bool operator==(const CountdownTimer &, const CountdownTimer &) = default;
};

QJsonObject toJson(const CountdownTimer &timer);
bool fromJson(const QJsonValue &value, CountdownTimer &timer, QString &error);
