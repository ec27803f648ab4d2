/*
 * Checks what the ambient signs say about working agents: the chip's rotating verb, glyphs, status
 * text and tooltip, and the colours and breathing of the glow. The chip's results are worked out
 * from an AgentActivity value, and the glow's from a tint, a style and a time in seconds. Times
 * are passed in as arguments, so no test depends on the real clock.
 */
#include "ambient/AgentSigns.h"
#include "ambient/GlowTint.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using Waiting = AgentActivity::Waiting;
using Kind = AgentActivity::Kind;

TEST(AgentSignsTest, TheVerbTurnsOverEveryFourSecondsStaggeredBySeed)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(AgentChip::verbs().size(), 184);
    EXPECT_EQ(AgentChip::verb(reference, 0), QStringLiteral("Accomplishing\u2026"));
    EXPECT_EQ(AgentChip::verb(reference.addMSecs(3999), 0), QStringLiteral("Accomplishing\u2026"));
    // Each four-second slot moves 7919 places through the 184 verbs, which is 7 places after
    // wrapping (43 × 184 = 7912). Since 7 and 184 share no factor, each verb comes up once before
    // the cycle repeats, after 184 × 4 = 736 seconds.
    EXPECT_EQ(AgentChip::verb(reference.addSecs(4), 0), QStringLiteral("Billowing\u2026")) << "7919 mod 184 = 7";
    EXPECT_EQ(AgentChip::verb(reference, 183), QStringLiteral("Zigzagging\u2026"));
    // Slot -1 gives a remainder of -7 in C++, which has to be shifted to 177 before it can index
    // the table.
    EXPECT_EQ(AgentChip::verb(reference.addSecs(-4), 0), AgentChip::verbs().at(184 - 7) + QChar(0x2026))
        << "dates before the reference wrap into the table";
}

TEST(AgentSignsTest, GlyphsChipTextAndColourFollowTheAgents)
{
    struct Case
    {
        AgentActivity activity;
        bool claude;
        bool chatGPT;
        bool active;
        bool verb;
        const char *status;
    };
    // Waiting for the user outranks working, so the first row shows a status and no verb although
    // ChatGPT is busy. A finished mark gives way to work: in the fourth row Claude is done, yet
    // only ChatGPT's glyph shows.
    const Case cases[] = {
        {{false, Waiting::approval, true, {}, {}}, true, true, true, false, "Claude needs approval"},
        {{false, Waiting::question, false, {}, {}}, true, false, true, false, "Claude has a question"},
        {{true, {}, false, {}, {}}, true, false, true, true, ""},
        {{false, {}, true, Kind::claude, {}}, false, true, true, true, ""},
        {{false, {}, false, Kind::chatGPT, {}}, false, true, false, false, "ChatGPT is done"},
        {{false, {}, false, Kind::claude, {}}, true, false, false, false, "Claude is done"},
        {{}, false, false, false, false, ""},
    };
    for (const Case &c : cases) {
        const QString status = QString::fromUtf8(c.status);
        EXPECT_EQ(c.activity.showsClaude(), c.claude) << c.status;
        EXPECT_EQ(c.activity.showsChatGPT(), c.chatGPT) << c.status;
        EXPECT_EQ(c.activity.agentsActive(), c.active) << c.status;
        EXPECT_EQ(AgentChip::showsVerb(c.activity), c.verb) << c.status;
        // Rows with an empty status make no claim about statusText().
        if (!status.isEmpty())
            EXPECT_EQ(AgentChip::statusText(c.activity), status);
    }
    EXPECT_FALSE(AgentChip::shows(AgentActivity{}));
    // Index 4 is the row "ChatGPT is done", so the order of the table matters here.
    EXPECT_TRUE(AgentChip::shows(cases[4].activity)) << "a finished mark alone shows the chip";
}

TEST(AgentSignsTest, TheTooltipHasALinePerWorkingSession)
{
    AgentActivity activity;
    activity.claudeWorking = true;
    // The second session has no project name and still gets its own line, with "working" in place
    // of the name.
    activity.workingClaudeProjects = {QStringLiteral("ombrel"), QString()};
    EXPECT_EQ(AgentChip::tooltip(activity), QStringLiteral("Claude \u00B7 ombrel\nClaude \u00B7 working"));
    activity.codexWorking = true;
    EXPECT_TRUE(AgentChip::tooltip(activity).endsWith(QStringLiteral("\nChatGPT \u00B7 working")));
}

TEST(GlowTintTest, StyleColoursAndEquality)
{
    using T = NotchGlowTint;
    EXPECT_EQ(GlowStyle::of({T::chatGPT(), T::claude()}), GlowStyle{}) << "claude present: the normal style";
    const GlowStyle quiet = GlowStyle::of({T::chatGPT()});
    EXPECT_EQ(quiet, (GlowStyle{1.2, 6, 0.3, 0.3, 0.8}));
    EXPECT_EQ(T::media(Qt::red), T::media(Qt::red));
    EXPECT_NE(T::media(Qt::red), T::media(Qt::blue));
    EXPECT_EQ(T::update(), T::update());
    // Even black media gets a visible highlight, a grey of 0.55.
    EXPECT_EQ(T::media(Qt::black).highlight(), QColor::fromRgbF(0.55f, 0.55f, 0.55f));
    EXPECT_DOUBLE_EQ(T::chatGPT().strokeAlpha(false), 0.55);
    EXPECT_DOUBLE_EQ(T::claude().strokeAlpha(true), 0.76);
    // The breathing swings between the style's two values; media flickers through its key frames.
    EXPECT_NEAR(glowBreath(T::claude(), GlowStyle{}, 0), 0.6, 1e-9);
    // The rise takes 2.2 seconds and the fall as long again, so a full breath lasts 4.4 seconds.
    EXPECT_NEAR(glowBreath(T::claude(), GlowStyle{}, 2.2), 1.0, 1e-9);
    EXPECT_NEAR(glowBreath(T::claude(), GlowStyle{}, 4.4), 0.6, 1e-9);
    EXPECT_NEAR(glowBreath(T::media(Qt::red), GlowStyle{}, 0.34), 1.0, 1e-9);
    EXPECT_NEAR(glowSwing(3), 1.0, 1e-9);
}

} // namespace
