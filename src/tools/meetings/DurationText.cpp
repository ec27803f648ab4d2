/*
 * Splits seconds into clock fields after a range check, which has to precede the cast because
 * converting a non-finite or too large double to an integer is undefined.
 */
#include "tools/meetings/DurationText.h"

#include <cmath>
#include <cstdint>

QString durationText(double seconds)
{
    // 2^63 as a double: anything at or past it has no whole-second reading.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(seconds) || seconds >= kLimit || seconds < -kLimit)
        return QStringLiteral("--:--");
    const std::int64_t s = static_cast<std::int64_t>(std::trunc(seconds));
    // 3725.9 gives "1:02:05"; 65 falls through and gives "1:05".
    if (s >= 3600) {
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    }
    const std::int64_t shown = s < 0 ? 0 : s;
    return QStringLiteral("%1:%2").arg(shown / 60).arg(shown % 60, 2, 10, QLatin1Char('0'));
}
