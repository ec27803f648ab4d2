/*
 * Paints a stroke on a transparent image and counts pixels to show that none lie outside the
 * rectangle.
 */
#include "look/ControlPainting.h"

#include "Rendering.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlPaintingTest, StrokeInsideKeepsTheWholeLineWithinTheRect)
{
    const QImage image = paintImage({40, 20}, [](QPainter &p) {
        strokeInsideRoundedRect(p, QRectF(5, 5, 30, 10), 5, QColor(Qt::white), 2);
    }, Qt::transparent);
    EXPECT_EQ(countPixels(image, image.rect(), [](const QColor &c) { return c.alpha() > 0; }),
              countPixels(image, QRect(5, 5, 30, 10), [](const QColor &c) { return c.alpha() > 0; }));
    // Two pixels of line fill rows 5 and 6, counted inwards from the top edge.
    EXPECT_EQ(image.pixelColor(20, 5).alpha(), 255);
    EXPECT_EQ(image.pixelColor(20, 6).alpha(), 255);
    EXPECT_EQ(image.pixelColor(20, 7).alpha(), 0);
}

} // namespace
