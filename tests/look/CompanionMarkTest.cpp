#include "look/CompanionMark.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

double superellipse(double t, double a, double b, double n)
{
    return 1 / std::pow(std::pow(std::abs(std::sin(t)) / a, n) + std::pow(std::abs(std::cos(t)) / b, n), 1 / n);
}

struct ProfileCase
{
    BlobShape::Value shape;
    double t;
    double radius;
    double sharpness;
};

TEST(CompanionMarkTest, OutlineProfilesAtTheirTellingAngles)
{
    const ProfileCase cases[] = {
        {BlobShape::circle, 1.234, 1, 0},
        {BlobShape::pebble, 0, 1 + 0.085 * std::cos(0.9) + 0.045 * std::cos(-1.7), 0},
        {BlobShape::squircle, pi / 4, superellipse(pi / 4, 1.03, 1.03, 4.2), 0.1},
        {BlobShape::capsule, -pi / 2, 0.8, 0.06},
        {BlobShape::capsule, 0, 1.34, 0.06},
        // The triangle's corner is at the top, its edges' middles a third of a turn round.
        {BlobShape::triangle, -pi / 2, 1.16, 0.62},
        {BlobShape::triangle, -pi / 2 + pi / 3, 0.58, 0},
        {BlobShape::triangle, -pi / 2 + 2 * pi / 3, 1.16, 0.62},
        // The hexagon's corners at the left and right.
        {BlobShape::hexagon, 0, 1.03, 0.7},
        {BlobShape::hexagon, pi, 1.03, 0.7},
        {BlobShape::hexagon, pi / 6, 1.03 * std::sqrt(3.0) / 2, 0},
        {BlobShape::cloud, 0, 1 + 0.098 * std::cos(0.5) + 0.03 * std::cos(-1.1), 0},
        // The droplet's point at the top; nothing of it at the bottom.
        {BlobShape::droplet, -pi / 2, 1.36, 0.92},
        {BlobShape::droplet, pi / 2, 1, 0},
        // The speech bubble's tail at 2.23 rad, lower left.
        {BlobShape::speechBubble, 2.23, 0.32 + superellipse(2.23, 0.78, 1.34, 4.2), 0.78},
        {BlobShape::speechBubble, 0, 1.34, 0},
    };
    for (const ProfileCase &c : cases) {
        const BlobShape::Profile p = BlobShape(c.shape).profile(c.t);
        EXPECT_NEAR(p.radius, c.radius, 1e-9) << BlobShape(c.shape).rawValue().toStdString() << " at " << c.t;
        EXPECT_NEAR(p.sharpness, c.sharpness, 1e-9) << BlobShape(c.shape).rawValue().toStdString() << " at " << c.t;
    }
}

TEST(CompanionMarkTest, SmoothOutlineNeedsFourNodesAndRunsThroughThem)
{
    EXPECT_TRUE(CompanionMarkShape::smoothOutline({{{0, 0}, 0}, {{1, 0}, 0}, {{1, 1}, 0}}).isEmpty());

    const QList<CompanionNode> diamond = {{{0, -10}, 0}, {{10, 0}, 0}, {{0, 10}, 0}, {{-10, 0}, 0}};
    const QPainterPath smooth = CompanionMarkShape::smoothOutline(diamond);
    // A move, then one cubic (three elements) per node.
    ASSERT_EQ(smooth.elementCount(), 1 + 3 * 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(QPointF(smooth.elementAt(3 * i + 3)), diamond[(i + 1) % 4].p);
    // Smooth nodes bulge out past the straight edges; full corners keep to them.
    EXPECT_TRUE(smooth.contains(QPointF(5.5, 5.5)));
    QList<CompanionNode> corners = diamond;
    for (CompanionNode &n : corners)
        n.sharp = 3; // clamped to 1
    const QPainterPath sharp = CompanionMarkShape::smoothOutline(corners);
    EXPECT_FALSE(sharp.contains(QPointF(5.5, 5.5)));
    EXPECT_EQ(sharp.boundingRect(), QRectF(-10, -10, 20, 20));
}

TEST(CompanionMarkTest, MarkIsCentredOnTheSmallerSideWithEyesCutOut)
{
    CompanionMarkShape mark;
    mark.shape = BlobShape::circle;
    mark.expression = MascotFace::attentive;
    mark.eyeScale = 1.45;
    mark.eyeRise = -0.065;

    const QPainterPath square = mark.path(QRectF(0, 0, 100, 100));
    EXPECT_EQ(square.fillRule(), Qt::OddEvenFill);
    const QRectF bounds = square.boundingRect();
    EXPECT_NEAR(bounds.width(), 96, 0.5) << "the circle's radius is 0.48 of the side";
    EXPECT_NEAR(bounds.center().x(), 50, 0.01);
    EXPECT_NEAR(bounds.center().y(), 50, 0.01);

    // The eyes' centres: ± spacing / 2 across, the rise up; holes in the fill.
    const QPointF leftEye(50 - 0.172 * 100 / 2, 50 - 0.065 * 100);
    const QPointF rightEye(50 + 0.172 * 100 / 2, 50 - 0.065 * 100);
    EXPECT_FALSE(square.contains(leftEye));
    EXPECT_FALSE(square.contains(rightEye));
    EXPECT_TRUE(square.contains(QPointF(50, 75)));
    mark.drawsEyes = false;
    EXPECT_TRUE(mark.path(QRectF(0, 0, 100, 100)).contains(leftEye));
    mark.drawsEyes = true;

    // A wide rectangle draws the same mark at its centre.
    const QPainterPath wide = mark.path(QRectF(0, 0, 160, 100));
    EXPECT_NEAR(wide.boundingRect().width(), bounds.width(), 1e-6);
    EXPECT_NEAR(wide.boundingRect().center().x(), 80, 0.01);
}

TEST(CompanionMarkTest, EyesFollowTheirTable)
{
    // Tilt and curve are negated for the drawing; the offset is not mirrored between the eyes.
    CompanionMarkShape mark;
    const EyeShape neutral = MascotFace(MascotFace::neutral).eyes().first;
    const QRectF left = mark.eye(neutral, 100, -1).boundingRect();
    const QRectF right = mark.eye(neutral, 100, +1).boundingRect();
    EXPECT_NEAR(left.center().x(), 3 - 8.6, 1e-6);
    EXPECT_NEAR(right.center().x(), 3 + 8.6, 1e-6);
    EXPECT_NEAR(left.center().y(), -5.5, 1e-6);

    // A tilt of a quarter turn lays the stroke flat.
    const QRectF flat = mark.eye(MascotFace(MascotFace::unimpressed).eyes().first, 100, 1).boundingRect();
    EXPECT_GT(flat.width(), flat.height());
    // A short wide stroke is a round dot.
    const QRectF dot = mark.eye(MascotFace(MascotFace::surprised).eyes().first, 100, 1).boundingRect();
    EXPECT_NEAR(dot.width(), 10.8, 0.05);
    EXPECT_NEAR(dot.height(), 12.8, 0.05);
    // Confused and curious look different with each eye; angry mirrors its tilt.
    for (const MascotFace::Value face : {MascotFace::confused, MascotFace::curious})
        EXPECT_NE(MascotFace(face).eyes().first, MascotFace(face).eyes().second);
    const EyePair angry = MascotFace(MascotFace::angry).eyes();
    EXPECT_DOUBLE_EQ(angry.first.tilt, -angry.second.tilt);
    for (const MascotFace face : MascotFace::allCases()) {
        EXPECT_EQ(face.eyes().first.opacity, 1);
        EXPECT_EQ(MascotFace::fromRawValue(face.rawValue()), face);
    }
    EXPECT_FALSE(MascotFace::fromRawValue("Happy").has_value());
}

} // namespace
