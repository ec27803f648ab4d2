/*
 * Pins the decisions a chat view makes from plain values: which main area and trailing row to
 * show, whether a draft may be sent, what Return does, and the small texts and numbers around
 * them. Most tests walk a table of inputs and expected results through one ChatRules function. The
 * FollowTracker tests instead feed one tracker a sequence of scroll phases and spots, so the order
 * of their calls matters, as each step starts from the state the previous one left.
 */
#include "ui/controls/ChatRules.h"
#include "ui/assistant/FollowTracker.h"

#include <gtest/gtest.h>

namespace {

using ChatRules::MainArea;

TEST(ChatRulesTest, TheMainAreaIsTheFirstMatchingRow)
{
    struct Case
    {
        ChatProvider provider;
        bool isHelper, hasCLI, empty;
        std::optional<Readiness> readiness;
        MainArea expected;
    };
    // Order decides where several rules match. An empty team chat gives teamWelcome even without a
    // CLI, while for the other providers a missing CLI gives notInstalled even when the chat has
    // messages. A readiness of signIn then replaces the conversation, except in a team chat, which
    // keeps its bubbles.
    const Case cases[] = {
        {ChatProvider::team, false, false, true, std::nullopt, MainArea::teamWelcome},
        {ChatProvider::team, false, true, true, Readiness::signIn, MainArea::teamWelcome},
        {ChatProvider::ombrel, true, true, true, Readiness::ready, MainArea::assistantPage},
        {ChatProvider::ombrel, true, true, true, std::nullopt, MainArea::assistantPage},
        {ChatProvider::ombrel, true, true, true, Readiness::signIn, MainArea::ombrelWelcome},
        // A signed-out agent invites the person to sign in over an earlier conversation too.
        {ChatProvider::ombrel, true, true, false, Readiness::signIn, MainArea::ombrelWelcome},
        {ChatProvider::ombrel, true, true, false, Readiness::ready, MainArea::assistantPage},
        {ChatProvider::chatGPT, false, true, false, Readiness::signIn, MainArea::emptyChat},
        {ChatProvider::claude, false, true, false, Readiness::checking, MainArea::messages},
        // A team shows its own members' states.
        {ChatProvider::team, false, true, false, Readiness::signIn, MainArea::bubbles},
        {ChatProvider::ombrel, true, false, true, std::nullopt, MainArea::notInstalled},
        {ChatProvider::claude, false, true, true, std::nullopt, MainArea::emptyChat},
        {ChatProvider::team, false, true, false, std::nullopt, MainArea::bubbles},
        {ChatProvider::chatGPT, false, true, false, std::nullopt, MainArea::messages},
        {ChatProvider::chatGPT, false, false, false, std::nullopt, MainArea::notInstalled},
    };
    for (const Case &c : cases) {
        const ChatRules::MainAreaInput in{c.provider, c.isHelper, c.hasCLI, c.empty, c.readiness};
        // The inputs are streamed into the failure message because the loop reports the same
        // source line for every row.
        EXPECT_EQ(ChatRules::mainArea(in), c.expected) << c.provider.rawValue().toStdString() << " helper " << c.isHelper
                                                        << " cli " << c.hasCLI << " empty " << c.empty;
    }
}

TEST(ChatRulesTest, SendingNeedsTextTheAgentNoRunningReplyAndNoSignIn)
{
    struct Case
    {
        QString draft;
        bool hasCLI, replying;
        std::optional<Readiness> readiness;
        bool expected;
    };
    // Each refused row breaks a single condition. Only signIn blocks sending by readiness:
    // checking and an unknown state let the draft through, so a slow check does not hold the
    // person up.
    const Case cases[] = {
        {"fix it", true, false, std::nullopt, true},
        {"fix it", true, false, Readiness::ready, true},
        {"fix it", true, false, Readiness::checking, true},
        {" \n\t ", true, false, Readiness::ready, false},
        {"", true, false, Readiness::ready, false},
        {"fix it", false, false, Readiness::ready, false},
        {"fix it", true, true, Readiness::ready, false},
        {"fix it", true, false, Readiness::signIn, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChatRules::canSend({c.draft, c.hasCLI, c.replying, c.readiness}), c.expected) << c.draft.toStdString();
}

TEST(ChatRulesTest, ReturnSendsOnlyWhenItCanAndShiftAddsALineBreak)
{
    using ChatRules::ReturnAction;
    // The first argument is Shift and the second whether the draft can be sent. Shift wins, so a
    // line break can be added while a reply is still running.
    EXPECT_EQ(ChatRules::returnAction(false, true), ReturnAction::send);
    EXPECT_EQ(ChatRules::returnAction(false, false), ReturnAction::nothing);
    EXPECT_EQ(ChatRules::returnAction(true, true), ReturnAction::appendLineBreak);
    EXPECT_EQ(ChatRules::returnAction(true, false), ReturnAction::appendLineBreak);
}

TEST(ChatRulesTest, TheRowAfterTheMessagesFollowsTheTurn)
{
    using ChatRules::TrailingRow;
    // The table keeps pointers to these two messages, so they must outlive it.
    ChatMessage streaming = ChatMessage::make(ChatRole::assistant, "Half a repl");
    ChatMessage empty = ChatMessage::make(ChatRole::assistant, "");
    struct Case
    {
        bool replying, runsClaude, approval;
        std::optional<QString> status;
        const ChatMessage *last;
        TrailingRow expected;
    };
    // The checks narrow in order: no reply running gives none, then an approval wins if the chat
    // runs Claude, then a status line gives activity. Without a status, activity shows only until
    // the last message has text, so a null or empty last message still gets the row.
    const Case cases[] = {
        {false, true, true, QString("Thinking"), &streaming, TrailingRow::none},
        {true, true, false, QString("Thinking"), &streaming, TrailingRow::activity},
        {true, true, false, std::nullopt, &empty, TrailingRow::activity},
        {true, true, false, std::nullopt, nullptr, TrailingRow::activity},
        {true, true, false, std::nullopt, &streaming, TrailingRow::none},
        {true, true, true, QString("Thinking"), &streaming, TrailingRow::approval},
        // A Codex chat shows its running line even while an approval value is there.
        {true, false, true, QString("Thinking"), &streaming, TrailingRow::activity},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChatRules::trailingRow(c.replying, c.runsClaude, c.approval, c.status, c.last), c.expected);
}

TEST(ChatRulesTest, FollowKeyCountsTheGrowingLastTextMessagesStatusAndApproval)
{
    ChatConversation conversation;
    // A missing status counts as -1, which keeps it distinct from an empty status of length 0. The
    // parentheses stop the macro from splitting the braced list at its commas.
    EXPECT_EQ(ChatRules::followKey(conversation, std::nullopt, false), (QList<int>{0, 0, -1, 0}));
    conversation.messages = {ChatMessage::make(ChatRole::user, "hi"), ChatMessage::make(ChatRole::assistant, "hello")};
    // The parts are the length of "hello" (5), two messages, the length of "Thinking" (8) and 1
    // for the approval. A change in any of them gives a new key.
    EXPECT_EQ(ChatRules::followKey(conversation, QString("Thinking"), true), (QList<int>{5, 2, 8, 1}));
    EXPECT_EQ(ChatRules::personWrote(conversation), 1);
    // The inset is the given 32 plus 8, and it applies only when the first flag is set and the
    // second is not.
    EXPECT_EQ(ChatRules::bottomInset(true, false, 32), 40);
    EXPECT_EQ(ChatRules::bottomInset(true, true, 32), 0);
    EXPECT_EQ(ChatRules::bottomInset(false, false, 32), 0);
}

TEST(ChatRulesTest, TextsOfTheEmptyChatBranchNoteAndElapsedTime)
{
    // Only the last part of the folder path appears in the title. Needing to sign in takes
    // precedence over the folder, as the third check shows.
    EXPECT_EQ(ChatRules::emptyChatTitle(ChatProvider::claude, Readiness::ready, QString("/home/me/site")), "Ask Claude to work on site");
    EXPECT_EQ(ChatRules::emptyChatTitle(ChatProvider::chatGPT, std::nullopt, std::nullopt), "Ask ChatGPT anything");
    EXPECT_EQ(ChatRules::emptyChatTitle(ChatProvider::chatGPT, Readiness::signIn, QString("/x")), "Sign in to Codex once");
    EXPECT_EQ(ChatRules::placeholder(ChatProvider::claude), "Message Claude");
    ChatConversation carried;
    // A conversation without a title yields no note.
    EXPECT_TRUE(ChatRules::branchNote(carried, ChatProvider::claude).isEmpty());
    carried.title = "Fix login";
    EXPECT_EQ(ChatRules::branchNote(carried, ChatProvider::chatGPT),
              QString("From \u201CFix login\u201D · its own branch, the original stays in ChatGPT"));
    struct Case
    {
        qint64 seconds;
        const char *text;
    };
    // Hours appear only from 3600 seconds on, and the minutes are then padded: 3723 is 3600 + 2 ×
    // 60 + 3, so "1:02:03".
    for (const Case &c : {Case{0, "0:00"}, Case{247, "4:07"}, Case{3599, "59:59"}, Case{3600, "1:00:00"}, Case{3723, "1:02:03"}})
        EXPECT_EQ(ChatRules::elapsedText(c.seconds), c.text);
}

// Builds a spot that varies only in its distance from the end and its content size; the other two
// values stay fixed, so a changed content size means growth and nothing else.
FollowTracker::Spot at(double fromEnd, double content = 1000)
{
    return {fromEnd, content, 300, 40};
}

TEST(FollowTrackerTest, DraggingUpToFortyOnePointsFromTheEndStopsFollowingAtFortyItStillFollows)
{
    FollowTracker tracker;
    // Marks a scroll as under way, so the following spots are judged by their distance from the
    // end. The limit of 40 is inclusive, and coming back within it resumes following in the same
    // drag.
    tracker.phaseChanged(true);
    tracker.spotChanged(at(0), at(40));
    EXPECT_TRUE(tracker.atBottom());
    tracker.spotChanged(at(40), at(41));
    EXPECT_FALSE(tracker.atBottom());
    tracker.spotChanged(at(41), at(12));
    EXPECT_TRUE(tracker.atBottom());
}

TEST(FollowTrackerTest, GrowingContentNeverTurnsFollowingOffButAProgrammaticScrollDecides)
{
    FollowTracker tracker;
    // A long message arrives while no scroll is under way: the content changed size.
    tracker.spotChanged(at(0), at(500, 1500));
    EXPECT_TRUE(tracker.atBottom());
    // Starts from not following, to show that growth leaves the state alone in both directions.
    tracker.setAtBottom(false);
    // More content arrives while the person reads further up: still not following.
    tracker.spotChanged(at(500, 1500), at(800, 1800));
    EXPECT_FALSE(tracker.atBottom());
    // The same content scrolled by the program to near the end follows again.
    tracker.spotChanged(at(800, 1800), at(30, 1800));
    EXPECT_TRUE(tracker.atBottom());
    // Ending a scroll decides by the last distance seen.
    tracker.phaseChanged(true);
    // The content size stays at 1800, so this is movement and not growth, and 200 is beyond the
    // limit of 40 when the scroll ends.
    tracker.spotChanged(at(30, 1800), at(200, 1800));
    tracker.phaseChanged(false);
    EXPECT_FALSE(tracker.atBottom());
}

} // namespace
