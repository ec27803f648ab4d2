/*
 * Checks how an optional hour text and a fallback hour become a time of day. A text that is a
 * whole number wins, even out of range; other text leaves the decision to the fallback hour.
 */
#include "ambient/PetDaylight.h"

#include <gtest/gtest.h>

namespace {

TEST(PetDaylightTest, TheHourOverrideDecidesWhenItIsAnInteger)
{
    using enum PetDaylight;
    struct Case
    {
        std::optional<QString> text;
        PetDaylight expected;
    };
    // Noon maps to day, so a text wrongly read as 7 would show up as morning.
    const int noon = 12;
    const Case cases[] = {
        {QStringLiteral("7"), morning},
        {QStringLiteral("9"), day},
        {QStringLiteral("17"), sunset},
        {QStringLiteral("20"), night},
        {QStringLiteral("+8"), morning},
        {QStringLiteral("-1"), night},
        {QStringLiteral("25"), night},
        {QStringLiteral("99999999999999999999999"), night}, // beyond the integer range
        {QStringLiteral("-99999999999999999999999"), night},
        {QStringLiteral("x7"), day},
        {QStringLiteral(""), day},
        {QStringLiteral(" 7"), day},
        {std::nullopt, day},
    };
    for (const Case &c : cases)
        EXPECT_EQ(petDaylight(c.text, noon), c.expected) << c.text.value_or(QStringLiteral("<none>")).toStdString();
    EXPECT_EQ(petDaylight(std::nullopt, 5), night);
    EXPECT_EQ(petDaylight(std::nullopt, 6), morning);
}

} // namespace
