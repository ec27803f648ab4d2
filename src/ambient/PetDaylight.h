#pragma once

#include <QString>

#include <optional>

enum class PetDaylight { morning, day, sunset, night };

// 6 to 8 morning, 9 to 16 day, 17 to 19 sunset, any other hour night.
PetDaylight petDaylight(qint64 hour);
// The override wins when it is a decimal integer with an optional sign; one too large to hold is
// night, like any other hour outside the day.
PetDaylight petDaylight(const std::optional<QString> &overrideHour, int currentHour);
// Now, with the "NotchPetHour" launch argument as the override.
PetDaylight currentPetDaylight();
