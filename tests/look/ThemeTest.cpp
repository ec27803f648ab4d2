/*
 * Pins down the values and sharing rules of the app's look: palette colours, their second names,
 * gradients, the backdrop image and relative time labels. Theme accessors return references to
 * shared objects, so several tests compare addresses as well as values. Surface and monochrome
 * settings are looked up through the QObject parent chain, which one test builds as a small tree.
 * The time labels are measured from the fixture's clock, and the backdrop is checked at its key
 * pixels and against its dither formula.
 */
#include "look/Animations.h"
#include "look/Moonlight.h"
#include "look/Theme.h"

#include "TestEnvironment.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

struct ColourCase
{
    const char *name;
    // A reference, so the checks read the theme's own object and not a copy.
    const QColor &colour;
    double r, g, b, a;
};

TEST(ThemeTest, PaletteColoursHaveTheirValues)
{
    // Channels are fractions of 1. The moon rows divide bytes by 255.0, since an integer 255 would
    // truncate each of them to 0.
    const ColourCase cases[] = {
        {"text", Theme::text(), 1, 1, 1, 0.92},
        {"secondaryText", Theme::secondaryText(), 1, 1, 1, 0.5},
        {"tertiaryText", Theme::tertiaryText(), 1, 1, 1, 0.28},
        {"hairline", Theme::hairline(), 1, 1, 1, 0.13},
        {"hoverFill", Theme::hoverFill(), 1, 1, 1, 0.08},
        {"dragFill", Theme::dragFill(), 1, 1, 1, 0.28},
        {"highlight", Theme::highlight(), 1, 1, 1, 0.85},
        {"selectedFill", Theme::selectedFill(), 1, 1, 1, 0.07},
        {"orange", Theme::orange(), 1, 0.52, 0.2, 1},
        {"blue", Theme::blue(), 0.25, 0.56, 1, 1},
        {"amber", Theme::amber(), 1, 0.74, 0.2, 1},
        {"green", Theme::green(), 0.3, 0.85, 0.45, 1},
        {"red", Theme::red(), 1, 0.27, 0.23, 1},
        {"accent", Theme::accent(), 1, 0.58, 0.24, 1},
        {"moonDeep", Theme::moonDeep(), 12 / 255.0, 16 / 255.0, 32 / 255.0, 1},
        {"moonMid", Theme::moonMid(), 22 / 255.0, 30 / 255.0, 54 / 255.0, 1},
        {"moonHigh", Theme::moonHigh(), 34 / 255.0, 44 / 255.0, 74 / 255.0, 1},
    };
    for (const ColourCase &c : cases) {
        SCOPED_TRACE(c.name);
        // QColor equality also compares the colour spec, so an HSV colour with the same channels
        // would fail here.
        EXPECT_EQ(c.colour, c.colour.toRgb()); // made as plain RGB
        // QColor keeps 16 bits per channel, so a value such as 0.92 comes back rounded by up to
        // about 0.00001; the tolerance leaves room for that.
        EXPECT_NEAR(c.colour.redF(), c.r, 1e-4);
        EXPECT_NEAR(c.colour.greenF(), c.g, 1e-4);
        EXPECT_NEAR(c.colour.blueF(), c.b, 1e-4);
        EXPECT_NEAR(c.colour.alphaF(), c.a, 1e-4);
    }
    EXPECT_EQ(&Theme::text(), &Theme::text()) << "made once and shared";
}

TEST(ThemeTest, OtherNamesReadTheSameMembers)
{
    // Comparing addresses is stricter than comparing values: a second name must return the very
    // same object, so a change to one reaches both.
    EXPECT_EQ(&Theme::textPrimary(), &Theme::text());
    EXPECT_EQ(&Theme::primary(), &Theme::text());
    EXPECT_EQ(&Theme::textSecondary(), &Theme::secondaryText());
    EXPECT_EQ(&Theme::faintText(), &Theme::tertiaryText());
    EXPECT_EQ(&Theme::textFaint(), &Theme::tertiaryText());
    EXPECT_EQ(&Theme::hover(), &Theme::hoverFill());
    EXPECT_EQ(&Theme::chipFill(), &Theme::selectedFill());
    EXPECT_EQ(&Theme::alertRed(), &Theme::red());
    EXPECT_EQ(&Theme::accentGreen(), &Theme::green());
    EXPECT_EQ(&Theme::moonLight(), &Theme::moonHigh());
    EXPECT_EQ(&Theme::edge(), &Theme::rim());
    EXPECT_EQ(&Theme::rimGradient(), &Theme::rim());
    EXPECT_EQ(&Theme::edgeStrong(), &Theme::brightRim());
    EXPECT_EQ(&Theme::chipStroke(), &Theme::brightRim());
    EXPECT_EQ(&Theme::spring(), &notchSpring());
    // dragFill equals tertiaryText in value but is a colour of its own.
    EXPECT_EQ(Theme::dragFill(), Theme::tertiaryText());
    EXPECT_NE(&Theme::dragFill(), &Theme::tertiaryText());
}

TEST(ThemeTest, GradientsRunFromTheTopEdgeToTheBottomEdge)
{
    struct Stop
    {
        double at;
        double r, g, b, a;
    };
    struct Case
    {
        const char *name;
        const ThemeGradient &gradient;
        QList<Stop> stops;
    };
    const Case cases[] = {
        {"rim", Theme::rim(), {{0, 1, 1, 1, 0.26}, {0.55, 1, 1, 1, 0.085}, {1, 1, 1, 1, 0.13}}},
        {"brightRim", Theme::brightRim(), {{0, 1, 1, 1, 0.55}, {0.6, 1, 1, 1, 0.2}, {1, 1, 1, 1, 0.3}}},
        {"glyphGradient", Theme::glyphGradient(), {{0, 1, 1, 1, 1}, {1, 0.66, 0.77, 1, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QGradientStops &stops = c.gradient.stops();
        // Has to stop the test on a mismatch, because the loop reads both lists with one index.
        ASSERT_EQ(stops.size(), c.stops.size());
        for (int i = 0; i < stops.size(); ++i) {
            EXPECT_DOUBLE_EQ(stops[i].first, c.stops[i].at);
            EXPECT_NEAR(stops[i].second.redF(), c.stops[i].r, 1e-4);
            EXPECT_NEAR(stops[i].second.greenF(), c.stops[i].g, 1e-4);
            EXPECT_NEAR(stops[i].second.blueF(), c.stops[i].b, 1e-4);
            EXPECT_NEAR(stops[i].second.alphaF(), c.stops[i].a, 1e-4);
        }
    }
    // The gradient is laid down the left edge of the rectangle: x stays 10 while y runs from 20 to
    // 20 + 40 = 60.
    const QLinearGradient laid = Theme::rim().in(QRectF(10, 20, 100, 40));
    EXPECT_EQ(laid.start(), QPointF(10, 20));
    EXPECT_EQ(laid.finalStop(), QPointF(10, 60));
    EXPECT_EQ(laid.stops(), Theme::rim().stops());
}

TEST(ThemeTest, SurfaceAndMonochromeAreInheritedFromTheNearestAncestorThatSetsThem)
{
    // The tree is window > page > card and island, with pill inside island. The window is on the
    // stack and deletes the rest through Qt's parent ownership.
    QObject window;
    auto *page = new QObject(&window);
    auto *card = new QObject(page);
    auto *island = new QObject(page);
    auto *pill = new QObject(island);

    EXPECT_EQ(surfaceOf(card), Surface::notch) << "notch when nobody sets it";
    // A null object counts as having no ancestor that sets anything, so it gets the default.
    EXPECT_EQ(surfaceOf(nullptr), Surface::notch);
    // Set two levels above card, so the lookup has to climb past page, which sets nothing.
    setSurface(&window, Surface::moonlight);
    EXPECT_EQ(surfaceOf(card), Surface::moonlight);
    // Notch is also the default, so an explicit notch must count as set; otherwise pill would go
    // on to find the window's moonlight.
    setSurface(island, Surface::notch);
    EXPECT_EQ(surfaceOf(pill), Surface::notch) << "a page may set notch for its own content";
    EXPECT_EQ(surfaceOf(card), Surface::moonlight);

    EXPECT_FALSE(isMonochrome(card));
    setMonochrome(page, true);
    EXPECT_TRUE(isMonochrome(pill));
    // Inheritance runs downwards only: setting page reaches pill but not its parent.
    EXPECT_FALSE(isMonochrome(&window));
}

class RelativeTimeTest : public DataFolderTest
{
};

TEST_F(RelativeTimeTest, CountsWholeUnitsAgo)
{
    // relativeTime gets only the moment to describe, so the test takes its own present from the
    // fixture's clock.
    const QDateTime now = clock.now();
    const struct
    {
        // Negative values lie in the future.
        qint64 secondsAgo;
        const char *expected;
    } cases[] = {
        {0, "now"},         {59, "now"},        {60, "1m"},         {119, "1m"},
        {3599, "59m"},      {3600, "1h"},       {86399, "23h"},     {86400, "1d"},
        {86400 * 40, "40d"}, {-5, "now"},       {-86400, "now"},
    };
    // Units are cut off, never rounded up: 119 s is 1m and 86399 s is 23h. Times ahead of the
    // clock read as now, and days are the largest unit here, so 40 days stay 40d.
    for (const auto &c : cases)
        EXPECT_EQ(relativeTime(now.addSecs(-c.secondsAgo)), QString::fromLatin1(c.expected))
            << c.secondsAgo;
    // One millisecond short of a minute must not round up to 1m.
    EXPECT_EQ(relativeTime(now.addMSecs(-59999)), "now");
    // An invalid QDateTime gives the same label as the present moment.
    EXPECT_EQ(relativeTime(QDateTime()), "now");
}

TEST(MoonlightTest, BackdropPassesThroughItsCornerKeysWithinTheDither)
{
    const QImage &image = moonlightImage();
    // The pixel reads below rely on this size, since their coordinates go up to 239 and 159.
    ASSERT_EQ(image.size(), QSize(240, 160));
    EXPECT_EQ(&moonlightImage(), &image) << "made once";
    EXPECT_FALSE(image.hasAlphaChannel());

    struct Case
    {
        int x, y;
        int r, g, b;
    };
    // The four corners plus the middle of the top edge, each with the colour expected there before
    // dithering.
    const Case keys[] = {
        {0, 0, 12, 16, 32},      {239, 0, 66, 80, 112}, {119, 0, 22, 30, 54},
        {0, 159, 14, 12, 30},    {239, 159, 4, 5, 12},
    };
    for (const Case &k : keys) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        const QColor c = image.pixelColor(k.x, k.y);
        // ±0.5 of dither before truncation: the byte is the key or one below it.
        EXPECT_GE(c.red(), k.r - 1);
        EXPECT_LE(c.red(), k.r);
        EXPECT_GE(c.green(), k.g - 1);
        EXPECT_LE(c.green(), k.g);
        EXPECT_GE(c.blue(), k.b - 1);
        EXPECT_LE(c.blue(), k.b);
    }
    // Halfway across and down sits the middle key, (34, 44, 74), up to the curve's rounding.
    const QColor middle = image.pixelColor(120, 80);
    // With 240 × 160 pixels the true centre falls between pixels, so the tolerance is wider than
    // the single step allowed at the keys.
    EXPECT_NEAR(middle.red(), 34, 2);
    EXPECT_NEAR(middle.green(), 44, 2);
    EXPECT_NEAR(middle.blue(), 74, 2);

    // The dither is the fixed pattern ((151y + 73x + 31c) mod 7) / 7 − 0.5.
    EXPECT_NEAR(moonlightChannel(239, 0, 0), 66 + (73 * 239 % 7) / 7.0 - 0.5, 1e-9);
    // Channel 2 is blue and adds 31 × 2 = 62: 24009 + 62 = 24071 leaves 5, giving about 30.21,
    // which truncates to the key itself.
    EXPECT_NEAR(moonlightChannel(0, 159, 2), 30 + ((151 * 159 + 62) % 7) / 7.0 - 0.5, 1e-9);
}

} // namespace
