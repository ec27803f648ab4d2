/*
 * Computes a countdown timer's remaining seconds, either from its end moment or from its stored
 * paused time, and converts the timer to and from its JSON record.
 */
#include "store/CountdownTimer.h"

#include "platform/Clock.h"
#include "store/Json.h"
#include "store/TimerStore.h"

#include <algorithm>
#include <cmath>

namespace {

double clampedSeconds(double seconds)
{
    // Non-finite values are settled first because std::clamp would pass NaN through: +infinity
    // becomes maxDuration, while NaN and -infinity fail the comparison and become 0.
    if (!std::isfinite(seconds))
        return seconds > 0 ? TimerStore::maxDuration : 0;
    return std::clamp(seconds, 0.0, TimerStore::maxDuration);
}

} // namespace

double CountdownTimer::timeLeft(const QDateTime &now) const
{
    // msecsTo turns negative once endsAt has passed: 1500 ms before the end gives 1.5, 200 ms
    // after it gives 0.
    if (endsAt)
        return std::max(0.0, double(now.msecsTo(*endsAt)) / 1000.0);
    return clampedSeconds(remaining.value_or(duration));
}

double CountdownTimer::timeLeft() const
{
    return timeLeft(Clock::instance().now());
}

QJsonObject toJson(const CountdownTimer &timer)
{
    QJsonObject object{
        {QStringLiteral("id"), uuidText(timer.id)},
        {QStringLiteral("title"), timer.title},
        {QStringLiteral("duration"), timer.duration},
    };
    putOptional(object, "endsAt", timer.endsAt);
    putOptional(object, "remaining", timer.remaining);
    return object;
}

bool fromJson(const QJsonValue &value, CountdownTimer &timer, QString &error)
{
    JsonReader reader(value, error);
    reader.required("id", timer.id);
    reader.required("title", timer.title);
    reader.required("duration", timer.duration);
    reader.optional("endsAt", timer.endsAt);
    reader.optional("remaining", timer.remaining);
    return reader.ok();
}
