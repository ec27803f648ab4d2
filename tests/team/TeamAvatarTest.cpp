/*
 * Checks avatars in three stages: the fixed table of styles, the choice of a look for a team
 * member, and the pixels that look paints. A look is a style and a ground; resolve picks both from
 * the member's stored text, and paint draws them. The stages are tested apart, so a wrong colour
 * in the table, a wrong fallback and a wrong drawing fail in different places.
 */
#include "team/TeamAvatar.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The values expected of one style; r, g and b are fractions of 1.
struct StyleCase
{
    TeamAvatarStyle::Value style;
    const char *raw;
    const char *title;
    double r, g, b;
    BlobShape::Value shape;
    MascotFace::Value face;
};

TEST(TeamAvatarTest, EightStylesWithTheirColoursOutlinesAndFaces)
{
    const StyleCase cases[] = {
        {TeamAvatarStyle::classic, "classic", "Classic", 0.78, 0.87, 0.98, BlobShape::pebble, MascotFace::happy},
        {TeamAvatarStyle::cloud, "cloud", "Cloud", 0.8, 0.92, 0.84, BlobShape::cloud, MascotFace::laughing},
        {TeamAvatarStyle::curious, "curious", "Curious", 0.98, 0.88, 0.78, BlobShape::squircle, MascotFace::curious},
        {TeamAvatarStyle::proud, "proud", "Proud", 0.99, 0.91, 0.7, BlobShape::droplet, MascotFace::proud},
        {TeamAvatarStyle::focused, "focused", "Focused", 0.86, 0.84, 0.97, BlobShape::hexagon, MascotFace::attentive},
        {TeamAvatarStyle::bright, "bright", "Bright", 0.98, 0.84, 0.86, BlobShape::capsule, MascotFace::excited},
        {TeamAvatarStyle::calm, "calm", "Calm", 0.86, 0.9, 0.9, BlobShape::circle, MascotFace::shy},
        {TeamAvatarStyle::chatty, "chatty", "Chatty", 0.8, 0.91, 0.96, BlobShape::speechBubble, MascotFace::surprised},
    };
    // The loop indexes both lists together, so a difference in length has to end the test before
    // it reads past one of them.
    ASSERT_EQ(TeamAvatarStyle::allCases().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const StyleCase &c = cases[i];
        const TeamAvatarStyle style(c.style);
        // The rows stand in the order of allCases, so a style moved there has to be moved in this
        // table too.
        EXPECT_EQ(TeamAvatarStyle::allCases()[int(i)], style) << "picker order";
        EXPECT_EQ(style.rawValue(), c.raw);
        EXPECT_EQ(style.title(), c.title);
        // QColor keeps each channel as a whole number, so the fraction read back is slightly off
        // and needs a tolerance.
        EXPECT_NEAR(style.tint().redF(), c.r, 1e-3) << c.raw;
        EXPECT_NEAR(style.tint().greenF(), c.g, 1e-3) << c.raw;
        EXPECT_NEAR(style.tint().blueF(), c.b, 1e-3) << c.raw;
        EXPECT_EQ(style.shape(), c.shape) << c.raw;
        EXPECT_EQ(style.expression(), c.face) << c.raw;
    }
    // The raw value is matched exactly; "Classic" is the title, not the stored name.
    EXPECT_FALSE(TeamAvatarStyle::fromRawValue("Classic").has_value());
    EXPECT_EQ(TeamAvatarGround(TeamAvatarGround::night).title(), "Night sky");
    EXPECT_EQ(TeamAvatarGround(TeamAvatarGround::pastel).title(), "Pastel");
}

// One member record with optional overrides and the look it should give. Without a kind there is
// no member, and the style and ground text is not used.
struct ResolveCase
{
    const char *name;
    std::optional<TeamMember::Kind> kind; // none: no member
    const char *style;
    const char *ground;
    std::optional<TeamAvatarStyle::Value> styleOverride;
    std::optional<TeamAvatarGround::Value> groundOverride;
    TeamAvatarStyle::Value wantStyle;
    TeamAvatarGround::Value wantGround;
};

TEST(TeamAvatarTest, LookFollowsTheRecordWithFallbacksAndOverrides)
{
    using S = TeamAvatarStyle;
    using G = TeamAvatarGround;
    const ResolveCase cases[] = {
        {"no member", std::nullopt, "", "", std::nullopt, std::nullopt, S::classic, G::pastel},
        {"stored", TeamMember::Kind::codex, "chatty", "night", std::nullopt, std::nullopt, S::chatty, G::night},
        {"unknown Claude", TeamMember::Kind::claude, "sparkly", "pastel", std::nullopt, std::nullopt, S::curious, G::pastel},
        {"unknown Codex", TeamMember::Kind::codex, "", "", std::nullopt, std::nullopt, S::focused, G::pastel},
        {"unknown custom", TeamMember::Kind::custom, "Cloud", "Night", std::nullopt, std::nullopt, S::focused, G::pastel},
        {"overrides", TeamMember::Kind::claude, "calm", "pastel", S::bright, G::night, S::bright, G::night},
        {"override without member", std::nullopt, "", "", S::proud, std::nullopt, S::proud, G::pastel},
    };
    // An unknown style falls back by kind, curious for Claude and focused for the others, and no
    // member at all gives classic. An unknown ground becomes pastel. Stored text is
    // case-sensitive, so "Cloud" and "Night" count as unknown. Each override replaces only its own
    // half: proud alone still leaves the ground pastel.
    for (const ResolveCase &c : cases) {
        std::optional<TeamMember> member;
        if (c.kind) {
            member = TeamMember{};
            member->kind = *c.kind;
            member->style = QString::fromLatin1(c.style);
            member->ground = QString::fromLatin1(c.ground);
        }
        const auto style = c.styleOverride ? std::optional<S>(*c.styleOverride) : std::nullopt;
        const auto ground = c.groundOverride ? std::optional<G>(*c.groundOverride) : std::nullopt;
        const TeamAvatarLook look = TeamAvatarLook::resolve(member, style, ground);
        EXPECT_EQ(look.style, c.wantStyle) << c.name;
        EXPECT_EQ(look.ground, c.wantGround) << c.name;
    }
}

QImage paintAt(const TeamAvatarLook &look, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn on it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    look.paint(painter, size);
    return image;
}

TEST(TeamAvatarTest, DiscMarkAndRingOnBothGrounds)
{
    // Focused: the hexagon with two upright eyes, at 100 px; the mark is 60 px, centred.
    const int size = 100;
    // The left eye: 50 - 0.172 × 30 = 44.84 across and 50 - 0.065 × 60 = 46.1 down, which toPoint
    // rounds to pixel 45, 46.
    const QPointF eye(50 - 0.172 * 60 / 2, 50 - 0.065 * 60);
    // The 60 px mark reaches from 20 to 80, so y 64 lies inside it below the eyes, and y 12 lies
    // above it on the bare disc.
    const QPointF body(50, 64);
    const QPointF disc(50, 12);

    const QImage pastel = paintAt({TeamAvatarStyle::focused, TeamAvatarGround::pastel}, size);
    const QColor tint = TeamAvatarStyle(TeamAvatarStyle::focused).tint();
    EXPECT_EQ(pastel.pixelColor(disc.toPoint()).rgb(), tint.rgb());
    // 0.07 × 255 = 17.85, so the grey value has to be 18; the light mark at night gives 244.8 and
    // thus 245.
    EXPECT_EQ(qGray(pastel.pixel(body.toPoint())), qRound(0.07 * 255)) << "a dark mark on pastel";
    EXPECT_EQ(pastel.pixelColor(eye.toPoint()).rgb(), tint.rgb()) << "the eye is a hole to the disc";
    EXPECT_EQ(TeamAvatarLook({TeamAvatarStyle::focused, TeamAvatarGround::pastel}).ringColor().alpha(), 0);

    const QImage night = paintAt({TeamAvatarStyle::focused, TeamAvatarGround::night}, size);
    EXPECT_EQ(qGray(night.pixel(body.toPoint())), qRound(0.96 * 255)) << "a light mark at night";
    const QColor sky = night.pixelColor(eye.toPoint());
    // The night disc is a gradient, so its colour is held to a range, dark and more blue than red,
    // rather than to one exact value.
    EXPECT_LT(sky.red(), 40);
    EXPECT_GT(sky.blue(), sky.red()) << "the night disc shows through the eye";
    // The sky runs from the lighter top-trailing corner to the darker bottom-leading one.
    EXPECT_GT(night.pixelColor(80, 22).lightness(), night.pixelColor(20, 78).lightness());
    // The ring is drawn only at night, faintly; on pastel its alpha is 0.
    EXPECT_NEAR(TeamAvatarLook({TeamAvatarStyle::focused, TeamAvatarGround::night}).ringColor().alphaF(), 0.14, 0.01);
}

} // namespace
