/*
 * Checks the two forms a NotchShape draws: a notch hanging from the top edge when its gap is 0,
 * and an island, a rounded rectangle held clear of that edge, when the gap is above 0. Expected
 * geometry comes from tables of inputs and hand-worked results, and is compared with path
 * elements, bounds and point hits. For a notch, outline() is the open line and path() the same
 * line closed; for an island the two are equal. The last test runs a shape through
 * QVariantAnimation, where one value passes from notch to island.
 */
#include "look/NotchShape.h"

#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

QList<QPointF> endPoints(const QPainterPath &path)
{
    // Every element that ends a segment: move-tos, line-tos and the last point of each curve.
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // QPainterPath stores a cubic as one CurveToElement and two CurveToDataElements, so the
        // end point is the data element with no data element after it. Two curves in a row still
        // separate, because the second opens with a CurveToElement.
        const bool lastOfCurve = e.type == QPainterPath::CurveToDataElement
                                 && (i + 1 == path.elementCount()
                                     || path.elementAt(i + 1).type != QPainterPath::CurveToDataElement);
        if (e.isMoveTo() || e.isLineTo() || lastOfCurve)
            points.append(QPointF(e.x, e.y));
    }
    return points;
}

void expectNear(const QPointF &actual, const QPointF &expected, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

struct NotchCase
{
    QRectF rect;
    // Radii as requested, before the limits that t and b reflect.
    double top;
    double bottom;
    double t; // flare actually used
    double b; // bottom radius actually used
    const char *what;
};

// The flare is limited first, to a quarter of the width and half the height. The bottom radius
// then gets at most half the remaining body width and the height below the flare. For 300 × 20
// with radii 15 and 30, the flare is min(15, 75, 10) = 10 and the bottom min(30, 140, 10) = 10.
const NotchCase kNotchCases[] = {
    {{0, 0, 200, 32}, 6, 14, 6, 14, "radii as given"},
    {{10, 5, 40, 100}, 30, 8, 10, 8, "flare limited to a quarter of the width"},
    {{0, 0, 300, 20}, 15, 30, 10, 10, "flare limited to half the height, bottom to the height left"},
    {{0, 0, 100, 40}, 5, -3, 5, 0, "negative bottom radius gives square corners"},
    {{0, 0, 60, 100}, 10, 40, 10, 20, "bottom limited to half the body"},
    {{-20, 7, 180, 36}, 0, 10, 0, 10, "no flare"},
};

TEST(NotchShapeTest, NotchOutlineRunsThroughItsCornersWithTheClampedRadii)
{
    for (const NotchCase &c : kNotchCases) {
        SCOPED_TRACE(c.what);
        const NotchShape shape{c.top, c.bottom, 0};
        const QPainterPath outline = shape.outline(c.rect);
        const double minX = c.rect.left(), maxX = c.rect.right();
        const double minY = c.rect.top(), maxY = c.rect.bottom();
        const double t = c.t, b = c.b;

        // Listed in drawing order, from the top left down, across the bottom and up to the top
        // right, because the comparison below goes index by index.
        const QList<QPointF> corners = {
            {minX, minY},         {minX + t, minY + t}, {minX + t, maxY - b},
            {minX + t + b, maxY}, {maxX - t - b, maxY}, {maxX - t, maxY - b},
            {maxX - t, minY + t}, {maxX, minY},
        };
        // A straight run of zero length adds no point.
        QList<QPointF> expected;
        // In the 100 × 40 case b is 0, so (5, 40) and (95, 40) each occur twice in a row and eight
        // corners become six.
        for (const QPointF &p : corners)
            if (expected.isEmpty() || expected.last() != p)
                expected.append(p);
        const QList<QPointF> actual = endPoints(outline);
        // Must stop the test on a mismatch, since the loop indexes actual by the size of expected.
        ASSERT_EQ(actual.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            expectNear(actual[i], expected[i], "corner point");

        // The bottom-left corner's handles sit 0.38 b from the corner.
        if (b > 0) {
            // For the first case b = 14 gives k = 5.32, so around the corner (6, 32) the handles
            // are at (6, 26.68) and (11.32, 32).
            const double k = 0.38 * b;
            const QPointF cornerEnd(minX + t + b, maxY);
            int curve = -1;
            // Finds the corner's curve by where it ends, two elements after its CurveToElement, so
            // the check does not depend on how many elements come before it.
            for (int i = 0; i + 2 < outline.elementCount(); ++i) {
                const auto e = outline.elementAt(i + 2);
                if (outline.elementAt(i).isCurveTo() && QPointF(e.x, e.y) == cornerEnd)
                    curve = i;
            }
            // Without a match curve stays -1, which is no valid element index for the lines below.
            ASSERT_GE(curve, 0);
            expectNear(QPointF(outline.elementAt(curve).x, outline.elementAt(curve).y),
                       {minX + t, maxY - k}, "first handle");
            expectNear(QPointF(outline.elementAt(curve + 1).x, outline.elementAt(curve + 1).y),
                       {minX + t + k, maxY}, "second handle");
        }

        // Corner points alone would not show a curve bulging past the rectangle; the bounds do.
        EXPECT_NEAR(outline.boundingRect().left(), minX, 1e-9);
        EXPECT_NEAR(outline.boundingRect().right(), maxX, 1e-9);
        EXPECT_NEAR(outline.boundingRect().top(), minY, 1e-9);
        EXPECT_NEAR(outline.boundingRect().bottom(), maxY, 1e-9);
    }
}

TEST(NotchShapeTest, FilledPathIsTheOutlineClosedAlongTheTopEdge)
{
    const QRectF rect(0, 0, 200, 32);
    const NotchShape shape{6, 14, 0};
    const QPainterPath outline = shape.outline(rect);
    const QPainterPath path = shape.path(rect);

    const QPointF outlineEnd(outline.elementAt(outline.elementCount() - 1).x,
                             outline.elementAt(outline.elementCount() - 1).y);
    expectNear(outlineEnd, rect.topRight(), "outline ends at the top-right corner");
    EXPECT_NE(outline.currentPosition(), outline.elementAt(0)) << "outline stays open";

    // Closing adds exactly one element, the straight line back along the top edge.
    ASSERT_EQ(path.elementCount(), outline.elementCount() + 1);
    const QPainterPath::Element last = path.elementAt(path.elementCount() - 1);
    EXPECT_TRUE(last.isLineTo());
    expectNear(QPointF(last.x, last.y), rect.topLeft(), "closing segment back to the start");

    // The top edge is as wide as the rectangle; below the flares the body is width − 2t.
    EXPECT_TRUE(path.contains(QPointF(1, 0.02)));
    EXPECT_TRUE(path.contains(QPointF(199, 0.02)));
    EXPECT_FALSE(path.contains(QPointF(1, 0.2))) << "the flare curves in from the corner";
    // The body starts at x = 6, so x = 3 is outside at this depth. The next point is inside, above
    // y = 32 − 14 = 18 where the bottom corner starts to round.
    EXPECT_FALSE(path.contains(QPointF(3, 20)));
    EXPECT_TRUE(path.contains(QPointF(7, 16)));
    EXPECT_FALSE(path.contains(QPointF(7, 31.9))) << "bottom-left corner is rounded";
}

TEST(NotchShapeTest, IslandIsAnInsetRoundedRectangle)
{
    struct Case
    {
        QRectF rect;
        NotchShape shape;
        // The rectangle inset by the first radius on both sides and by the gap at the top only:
        // 200 × 60 with 10 and 8 leaves 180 × 52 at (10, 8).
        QRectF body;
        double radius;
    };
    const Case cases[] = {
        {{0, 0, 200, 60}, {10, 12, 8}, {10, 8, 180, 52}, 12},
        {{5, 5, 84, 33}, {0, 100, 2}, {5, 7, 84, 31}, 15.5}, // radius limited to half the height
        {{0, 0, 30, 100}, {5, 50, 1}, {5, 1, 20, 99}, 10},   // ... and to half the width
    };
    for (const Case &c : cases) {
        const QPainterPath path = c.shape.path(c.rect);
        EXPECT_EQ(path, c.shape.outline(c.rect)) << "an island is always closed";
        const QRectF bounds = path.boundingRect();
        EXPECT_NEAR(bounds.left(), c.body.left(), 1e-6);
        EXPECT_NEAR(bounds.top(), c.body.top(), 1e-6);
        EXPECT_NEAR(bounds.width(), c.body.width(), 1e-6);
        EXPECT_NEAR(bounds.height(), c.body.height(), 1e-6);
        // The corner is cut by about the radius: just inside the corner is outside the shape,
        // one radius in along the diagonal is inside.
        EXPECT_FALSE(path.contains(c.body.topLeft() + QPointF(0.5, 0.5)));
        // Even at the smallest radius, 10, this point is 9.5 × √2 ≈ 13.4 from the centre of the
        // corner's arc, so it falls outside.
        EXPECT_FALSE(path.contains(c.body.bottomRight() - QPointF(0.5, 0.5)));
        EXPECT_TRUE(path.contains(c.body.topLeft() + QPointF(c.radius, c.radius)));
        EXPECT_TRUE(path.contains(c.body.center()));
    }
}

TEST(NotchShapeTest, EmptyRectanglesAndIslandsWithoutRoomGiveEmptyPaths)
{
    // Notch, square, island and negative values: a rectangle without area must give an empty path
    // whatever the shape holds.
    const NotchShape shapes[] = {{6, 14, 0}, {0, 0, 0}, {10, 12, 8}, {-4, -4, -1}};
    for (const NotchShape &shape : shapes) {
        EXPECT_TRUE(shape.path(QRectF(0, 0, 0, 40)).isEmpty());
        EXPECT_TRUE(shape.path(QRectF(0, 0, 120, 0)).isEmpty());
        EXPECT_TRUE(shape.outline(QRectF(3, 3, 0, 0)).isEmpty());
    }
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces.
    EXPECT_TRUE((NotchShape{50, 10, 4}).path(QRectF(0, 0, 100, 40)).isEmpty())
        << "topRadius of half the width leaves no island";
    EXPECT_TRUE((NotchShape{60, 10, 4}).path(QRectF(0, 0, 100, 40)).isEmpty());
    EXPECT_TRUE((NotchShape{10, 10, 40}).path(QRectF(0, 0, 100, 40)).isEmpty())
        << "a gap as tall as the rectangle leaves no island";
    // The near side of the limit: insets of 49 leave a body 2 wide, which is still drawn.
    EXPECT_FALSE((NotchShape{49, 10, 4}).path(QRectF(0, 0, 100, 40)).isEmpty());
}

TEST(NotchShapeTest, AnimatesComponentWiseAndSwitchesKindWhenTheGapRisesAboveZero)
{
    // QVariantAnimation can interpolate a custom type only through a registered interpolator,
    // which has to be in place before the animation is constructed. The second call checks that
    // registering again does no harm.
    registerNotchShapeAnimation();
    registerNotchShapeAnimation();

    const NotchShape closed{6, 14, 0};
    const NotchShape island{0, 16, 8};
    EXPECT_EQ(NotchShape::interpolated(closed, island, 0.5), (NotchShape{3, 15, 4}));

    QVariantAnimation animation;
    animation.setStartValue(QVariant::fromValue(closed));
    animation.setEndValue(QVariant::fromValue(island));
    animation.setDuration(1000);
    // With linear easing the progress is simply time over duration, so the expected values below
    // can be worked out directly.
    animation.setEasingCurve(QEasingCurve::Linear);

    const QRectF rect(0, 0, 200, 40);
    animation.setCurrentTime(0);
    EXPECT_EQ(animation.currentValue().value<NotchShape>(), closed);
    EXPECT_DOUBLE_EQ(animation.currentValue().value<NotchShape>().path(rect).boundingRect().top(), 0);

    animation.setCurrentTime(10);
    const NotchShape early = animation.currentValue().value<NotchShape>();
    // At 10 of 1000 ms progress is 0.01: the gap is 8 × 0.01 = 0.08 and the flare 6 − 6 × 0.01 =
    // 5.94.
    EXPECT_NEAR(early.gap, 0.08, 1e-9);
    EXPECT_NEAR(early.topRadius, 5.94, 1e-9);
    // Already an island: starts below the top edge and is inset by the flare.
    EXPECT_NEAR(early.path(rect).boundingRect().top(), 0.08, 1e-9);
    EXPECT_NEAR(early.path(rect).boundingRect().left(), 5.94, 1e-9);

    animation.setCurrentTime(750);
    // At three quarters: 6 × 0.25 = 1.5, 14 + 2 × 0.75 = 15.5 and 8 × 0.75 = 6.
    EXPECT_EQ(animation.currentValue().value<NotchShape>(), (NotchShape{1.5, 15.5, 6}));
}

} // namespace
