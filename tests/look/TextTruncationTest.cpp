/*
 * Checks isTextTruncated against a table of full and given sizes on both sides of its limit.
 */
#include "look/TextTruncation.h"

#include <gtest/gtest.h>

namespace {

TEST(TruncationDecision, OnePointOfSlack)
{
    struct Case
    {
        double full;
        double given;
        bool truncated;
    };
    // 17 in 16 uses up the slack exactly and still fits; 17.01 does not.
    const Case cases[] = {{16, 16, false}, {17, 16, false}, {17.01, 16, true}, {32, 16, true}, {0, 16, false}, {10, 16, false}};
    for (const Case &c : cases)
        EXPECT_EQ(isTextTruncated(c.full, c.given), c.truncated) << c.full << " in " << c.given;
}

} // namespace
