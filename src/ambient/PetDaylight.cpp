/*
 * Sorts an hour into one of four parts of the day, taking a launch override when it is a whole
 * number and the clock's local hour otherwise.
 */
#include "ambient/PetDaylight.h"

#include "platform/Clock.h"
#include "platform/LaunchHooks.h"

#include <QRegularExpression>

PetDaylight petDaylight(qint64 hour)
{
    if (hour >= 6 && hour <= 8)
        return PetDaylight::morning;
    if (hour >= 9 && hour <= 16)
        return PetDaylight::day;
    if (hour >= 17 && hour <= 19)
        return PetDaylight::sunset;
    return PetDaylight::night;
}

PetDaylight petDaylight(const std::optional<QString> &overrideHour, int currentHour)
{
    // toLongLong would skip surrounding spaces; this pattern does not, so an override with a
    // leading space is ignored and the current hour counts.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (overrideHour && decimal.match(*overrideHour).hasMatch()) {
        bool ok = false;
        const qint64 hour = overrideHour->toLongLong(&ok);
        return ok ? petDaylight(hour) : PetDaylight::night;
    }
    return petDaylight(qint64(currentHour));
}

PetDaylight currentPetDaylight()
{
    return petDaylight(LaunchHooks::petHour(),
                       Clock::instance().now().toLocalTime().time().hour());
}
