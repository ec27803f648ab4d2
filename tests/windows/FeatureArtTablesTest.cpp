/*
 * Pins the numbers and texts behind the feature artwork and the shelves that group the features.
 * The drawing helpers are called with fixed sizes and seeds, and their results are compared with
 * worked-out values, mostly within a small tolerance because they are floating-point sums. The
 * shelf test instead walks the whole catalogue, so it reacts when a feature is added without a
 * shelf.
 */
#include "windows/FeatureArtTables.h"
#include "windows/FeatureShelves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace FeatureArtTables;

TEST(FeatureArt, StarDustDrawsAreFixedBySeed)
{
    const QList<double> draws = starDraws(0, 4);
    ASSERT_EQ(draws.size(), 4);
    EXPECT_DOUBLE_EQ(draws[0], 0.6944);
    EXPECT_DOUBLE_EQ(draws[1], 0.2678);
    EXPECT_DOUBLE_EQ(draws[2], 0.1829);
    EXPECT_DOUBLE_EQ(draws[3], 0.5473);

    // The first two draws place the first star as fractions of the size: 0.6944 * 300 = 208.32
    // across and 0.2678 * 150 = 40.17 down.
    const QList<Star> stars = starDust(0, 300, 150);
    ASSERT_EQ(stars.size(), 34);
    EXPECT_NEAR(stars[0].centre.x(), 208.32, 1e-9);
    EXPECT_NEAR(stars[0].centre.y(), 40.17, 1e-9);
    EXPECT_NEAR(stars[0].radius, 0.357, 1e-3);
    EXPECT_NEAR(stars[0].opacity, 0.481, 1e-3);

    // The same seed gives the same sky; another size scales the places and keeps the dots.
    const QList<Star> again = starDust(0, 300, 150);
    // Both sides are doubled, so each x must double while radius and opacity stay the same.
    const QList<Star> wide = starDust(0, 600, 300);
    for (int i = 0; i < 34; ++i) {
        EXPECT_EQ(again[i].centre, stars[i].centre);
        EXPECT_NEAR(wide[i].centre.x(), 2 * stars[i].centre.x(), 1e-9);
        EXPECT_DOUBLE_EQ(wide[i].radius, stars[i].radius);
        EXPECT_DOUBLE_EQ(wide[i].opacity, stars[i].opacity);
    }
    EXPECT_NE(starDust(1, 300, 150)[0].centre, stars[0].centre);
}

TEST(FeatureArt, SatellitesSitOnTheTiltedRing)
{
    // For this size the centre lies at half the width and 46% of the height: 0.46 * 150 = 69.
    EXPECT_EQ(sceneCentre(300, 150), QPointF(150, 69));
    const QPointF expected[] = {{226.61, 83.3}, {38.18, 72.8}, {252.86, 39.61}};
    for (int i = 0; i < 3; ++i) {
        const QPointF c = satelliteCentre(i, 300, 150);
        EXPECT_NEAR(c.x(), expected[i].x(), 0.01) << i;
        EXPECT_NEAR(c.y(), expected[i].y(), 0.01) << i;
    }
    EXPECT_EQ(satelliteSlots()[1].diameter, 25);
    EXPECT_EQ(satelliteSlots()[2].opacity, 0.75);
}

TEST(FeatureArt, IconEdgesCornersAndSymbols)
{
    const struct
    {
        // The edge is size / 52 but not below 0.75: 32 / 52 is about 0.615, so the smallest icon
        // gets 0.75. The corner is 0.2237 of the size, for example 32 * 0.2237 = 7.1584.
        double size, edge, corner;
    } cases[] = {{32, 0.75, 7.1584}, {46, 46.0 / 52, 10.2902}, {72, 72.0 / 52, 16.1064}};
    for (const auto &c : cases) {
        EXPECT_NEAR(iconEdgeWidth(c.size), c.edge, 1e-9) << c.size;
        EXPECT_NEAR(iconCornerRadius(c.size), c.corner, 1e-4) << c.size;
    }
    EXPECT_NEAR(iconEdgeWidth(46), 0.885, 1e-3);
    EXPECT_NEAR(iconEdgeWidth(72), 1.385, 1e-3);
    // The symbol's share of the icon depends on the feature: at size 100 it is 31 for translate
    // and 40 for note.
    EXPECT_DOUBLE_EQ(iconSymbolSize(Feature::translate, 100), 31);
    EXPECT_DOUBLE_EQ(iconSymbolSize(Feature::note, 100), 40);
    EXPECT_EQ(symbol(Feature::assistant), "ombrel.orb");
    EXPECT_EQ(colors(Feature::note).light, QColor(255, 184, 76));
    EXPECT_EQ(colors(Feature::assistant).deep, QColor(70, 50, 190));
    for (const Feature f : Feature::allCases())
        EXPECT_EQ(satelliteSymbols(f).size(), 3) << f.rawValue().toStdString();
}

TEST(FeatureArt, BlendingMovesEveryComponent)
{
    // Alpha is blended along with the colour, so halfway from clear black to solid white is half
    // grey and half opaque. The tolerance is needed because QColor stores components as integers,
    // which can't hold 0.5 exactly.
    const QColor half = blendColor(QColor(0, 0, 0, 0), QColor(255, 255, 255, 255), 0.5);
    EXPECT_NEAR(half.redF(), 0.5, 1e-3);
    EXPECT_NEAR(half.alphaF(), 0.5, 1e-3);
    EXPECT_EQ(blendColor(QColor(10, 20, 30), Qt::white, 0), QColor(10, 20, 30));
    // A colour that is not one counts as white.
    EXPECT_EQ(blendColor(QColor(), Qt::black, 0).rgb(), QColor(Qt::white).rgb());
}

TEST(FeatureShelves, EveryFeatureStandsOnExactlyOneShelf)
{
    QList<Feature> seen;
    for (const Shelf &shelf : Shelf::all())
        seen += shelf.features;
    // The total alone would miss one feature standing twice while another is left out; the count
    // of each feature below catches that.
    EXPECT_EQ(seen.size(), Feature::count);
    for (const Feature f : Feature::allCases())
        EXPECT_EQ(seen.count(f), 1) << f.rawValue().toStdString();
    EXPECT_EQ(Shelf::all().at(2).title, "Focus & Calm");
    EXPECT_EQ(topPicks().size(), 9);
    EXPECT_EQ(topPicks().at(2), Feature::agents);
    EXPECT_EQ(storeCardTitle(Feature::todos), "To-dos");
    EXPECT_EQ(storeCardTitle(Feature::agents), "Agents");
    EXPECT_EQ(storeCardTitle(Feature::breaks), "Mind Break");
}

} // namespace
