/*
 * Checks that edgeFade fades an edge only when enough content is hidden beyond it.
 */
#include "ui/controls/FadingEdges.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

TEST(FadingEdgesTest, FadesOnlyWhereContentIsHidden)
{
    struct Case
    {
        double offset, content, visible;
        EdgeFade expected;
    };
    // In the last case 404 - 400 leaves 4 to scroll; at offset 2 each side hides only 2, too
    // little to fade.
    for (const Case &test : QList<Case>{{0, 100, 200, {false, false}},
                                        {0, 400, 200, {false, true}},
                                        {100, 400, 200, {true, true}},
                                        {200, 400, 200, {true, false}},
                                        {2, 404, 400, {false, false}}})
        EXPECT_EQ(edgeFade(test.offset, test.content, test.visible), test.expected) << test.offset << " " << test.content;
}

} // namespace
