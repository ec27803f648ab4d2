/*
 * Checks how a number of seconds is written as clock time, with one table from input to text.
 */
#include "tools/meetings/DurationText.h"

#include <gtest/gtest.h>

#include <limits>

TEST(DurationTextTest, ClockStyleBelowAndFromAnHour)
{
    struct Case
    {
        double seconds;
        const char *expected;
    };
    // Fractions are cut off, negative values become zero, and hours run on past a day: 90061
    // seconds is 25:01:01. Values that are not finite, or far too large, give dashes.
    const Case cases[] = {
        {0, "0:00"},
        {59.9, "0:59"},
        {61.5, "1:01"},
        {3599, "59:59"},
        {3600, "1:00:00"},
        {86399, "23:59:59"},
        {90061, "25:01:01"},
        {-5, "0:00"},
        {-0.5, "0:00"},
        {std::numeric_limits<double>::quiet_NaN(), "--:--"},
        {std::numeric_limits<double>::infinity(), "--:--"},
        {1e300, "--:--"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(durationText(c.seconds), QString::fromLatin1(c.expected)) << c.seconds;
}
