/*
 * Takes a table of avatars through TeamAvatarView and checks which decoration a working member
 * gets: an orbiting glow when the face is large and a glow is asked for, a spinner badge when it
 * is small, and nothing at rest. The table places the change between sizes 20 and 24. Each case
 * builds its own host and face, checks size, colour and position, then stops the work and expects
 * both decorations to be gone.
 */
#include "ui/ambient/GlyphSpinner.h"
#include "ui/ambient/OrbitGlow.h"
#include "ui/team/TeamAvatarView.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class TeamAvatarViewTest : public DataFolderTest
{
};

TEST_F(TeamAvatarViewTest, WorkingShowsAGlowWhenLargeAndABadgeWhenSmall)
{
    struct Case
    {
        const char *name;
        // No value means a face for nobody, which has an empty accessible name and glows in
        // Claude's tint.
        std::optional<TeamMember::Kind> kind;
        double size;
        bool working;
        // What is asked for; glow, next, is what must appear. They differ for resting and for
        // small faces, which get no glow even when one is asked for.
        bool glows;
        bool glow;
        bool badge;
        // Read only when a glow is expected; in the other rows it is a filler.
        NotchGlowTint::Kind tint;
        // May be null only where badge is false, since the badge checks dereference it.
        const GlyphSpinner::Style *spinner;
    };
    const Case cases[] = {
        {"resting", TeamMember::Kind::claude, 38, false, true, false, false, NotchGlowTint::Kind::claude, nullptr},
        {"large Claude", TeamMember::Kind::claude, 24, true, true, true, false, NotchGlowTint::Kind::claude, nullptr},
        {"large Codex", TeamMember::Kind::codex, 38, true, true, true, false, NotchGlowTint::Kind::chatGPT, nullptr},
        {"large custom", TeamMember::Kind::custom, 38, true, true, true, false, NotchGlowTint::Kind::claude, nullptr},
        {"large, no glow asked", TeamMember::Kind::claude, 58, true, false, false, false, NotchGlowTint::Kind::claude, nullptr},
        {"nobody", std::nullopt, 30, true, true, true, false, NotchGlowTint::Kind::claude, nullptr},
        {"small Claude", TeamMember::Kind::claude, 20, true, true, false, true, NotchGlowTint::Kind::claude,
         &GlyphSpinner::Style::claude()},
        {"small Codex", TeamMember::Kind::codex, 20, true, false, false, true, NotchGlowTint::Kind::claude,
         &GlyphSpinner::Style::chatGPT()},
        {"small custom", TeamMember::Kind::custom, 16, true, true, false, true, NotchGlowTint::Kind::claude,
         &GlyphSpinner::Style::assistant()},
    };
    for (const Case &c : cases) {
        QWidget host;
        host.resize(200, 200);
        std::optional<TeamMember> member;
        if (c.kind) {
            member = TeamMember::make(*c.kind, {});
            member->name = "Mo";
        }
        TeamAvatarView::Options options;
        options.size = c.size;
        options.working = c.working;
        options.glows = c.glows;
        auto *face = new TeamAvatarView(member, options, &host);
        face->move(50, 50);
        host.show();
        EXPECT_EQ(face->width(), int(std::ceil(c.size))) << c.name;
        EXPECT_EQ(face->accessibleName(), member ? "Mo" : "") << c.name;
        // These two checks stop the test, because the blocks below use the glow and the badge
        // without testing for null.
        ASSERT_EQ(face->glow() != nullptr, c.glow) << c.name;
        ASSERT_EQ(face->badge() != nullptr, c.badge) << c.name;
        if (c.glow) {
            OrbitGlow *glow = face->glow();
            EXPECT_EQ(glow->config().tints.first().kind, c.tint) << c.name;
            // The ring is 5 larger than the face and the widget 29 larger, which leaves room
            // around the ring: a face of 24 has a ring of 29 in a widget 53 wide.
            EXPECT_EQ(glow->config().size, QSizeF(c.size + 5, c.size + 5)) << c.name;
            EXPECT_EQ(glow->width(), int(std::ceil(c.size + 29))) << c.name;
            // Whole-pixel positions can put the two centres one pixel apart.
            EXPECT_LE(std::abs(glow->geometry().center().x() - face->geometry().center().x()), 1) << c.name;
            // The glow reaches well past the face, so without this it would take clicks meant for
            // what lies under it.
            EXPECT_TRUE(glow->testAttribute(Qt::WA_TransparentForMouseEvents));
        }
        if (c.badge) {
            EXPECT_EQ(face->spinner()->style().frames, c.spinner->frames) << c.name;
            EXPECT_TRUE(face->spinner()->isAnimating());
            // The floor of 11 decides for both small sizes here: 0.42 of 20 is 8.4 and of 16 is
            // 6.72.
            EXPECT_EQ(face->badge()->width(), int(std::ceil(std::max(11.0, 0.42 * c.size)))) << c.name;
            EXPECT_GT(face->badge()->geometry().right(), face->geometry().right()) << "past the lower trailing corner";
        }
        // Stopping work takes the decorations away.
        face->setWorking(false);
        EXPECT_EQ(face->glow(), nullptr) << c.name;
        EXPECT_EQ(face->badge(), nullptr) << c.name;
    }
}

} // namespace
