/*
 * Checks the composer's rules as plain functions, without a window: whether a message can be sent,
 * what a key does with the candidate list open or closed, and how attachments join a list. The key
 * rules return both an action and a highlighted index, and the table checks the two together.
 */
#include "team/ComposerRules.h"

#include <gtest/gtest.h>

namespace {

TEST(ComposerRulesTest, SendRule)
{
    // Text of nothing but white space counts as empty, so it needs an attachment to be sent. The
    // last argument overrides both: when it is false, even text with an attachment stays.
    EXPECT_FALSE(composerCanSend("  \n ", 0, true));
    EXPECT_TRUE(composerCanSend("  ", 1, true));
    EXPECT_TRUE(composerCanSend("hi", 0, true));
    EXPECT_FALSE(composerCanSend("hi", 1, false)) << "the room can't take it (compacting, no project)";
}

TEST(ComposerRulesTest, Keys)
{
    using K = ComposerKey;
    using O = ComposerKeyOutcome;
    const struct {
        const char *name;
        K key;
        bool open;
        // highlighted may lie past the end when the list has shrunk, and is first brought back to
        // the last candidate. With 3 candidates, up from 5 goes to 2 and then to 1, and tab on 7
        // picks 2.
        int highlighted, candidates;
        bool canSend;
        O::Action action;
        // The index expected afterwards, checked for every action, so keys that don't move the
        // highlight must hand it back unchanged.
        int after;
    } cases[] = {
        {"up on the first stays", K::up, true, 0, 3, false, O::highlight, 0},
        {"up", K::up, true, 2, 3, false, O::highlight, 1},
        {"up after the list shrank", K::up, true, 5, 3, false, O::highlight, 1},
        {"down on the last stays", K::down, true, 2, 3, false, O::highlight, 2},
        {"down", K::down, true, 0, 3, false, O::highlight, 1},
        {"return picks even when sendable", K::enter, true, 1, 3, true, O::pick, 1},
        {"tab picks the last shown", K::tab, true, 7, 3, false, O::pick, 2},
        {"escape closes", K::escape, true, 1, 3, false, O::closeList, 1},
        {"shift+return breaks the line", K::shiftEnter, true, 1, 3, true, O::lineBreak, 1},
        {"return sends", K::enter, false, 0, 0, true, O::send, 0},
        {"return with nothing to send", K::enter, false, 0, 0, false, O::nothing, 0},
        {"shift+return closed", K::shiftEnter, false, 0, 0, true, O::lineBreak, 0},
        {"arrows pass on when closed", K::up, false, 0, 0, true, O::passOn, 0},
        {"escape passes on when closed", K::escape, false, 0, 0, true, O::passOn, 0},
    };
    for (const auto &c : cases) {
        const ComposerKeyOutcome out = composerKey(c.key, c.open, c.highlighted, c.candidates, c.canSend);
        EXPECT_EQ(out.action, c.action) << c.name;
        EXPECT_EQ(out.highlighted, c.after) << c.name;
    }
}

TEST(ComposerRulesTest, AttachmentsJoinOnce)
{
    const QUrl a = QUrl::fromLocalFile("/tmp/a.png"), b = QUrl::fromLocalFile("/tmp/b.txt");
    QList<QUrl> list{a};
    // a is already in the list, b is given twice but joins once, and the web address is left out
    // because it is no local file.
    addAttachments(list, {a, b, b, QUrl("https://example.com/x.png")});
    EXPECT_EQ(list, (QList<QUrl>{a, b}));
}

} // namespace
