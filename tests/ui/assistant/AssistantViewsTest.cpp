#include "assistant/AgentChat.h"
#include "assistant/OmbrelHelper.h"
#include "platform/ReduceMotion.h"
#include "ui/assistant/AssistantPage.h"
#include "ui/assistant/EmptyChat.h"
#include "ui/team/MemberState.h"
#include "ui/assistant/OmbrelAttachButton.h"
#include "ui/assistant/SuggestionCarousel.h"
#include "ui/team/TeamWelcome.h"
#include "ui/assistant/VoiceBars.h"
#include "ui/controls/ChatRules.h"
#include "ui/controls/DownloadPage.h"

#include "FakeAgents.h"
#include "FakeUrlOpener.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

class AssistantViewsTest : public DataFolderTest
{
protected:
    void TearDown() override
    {
        setReduceMotionForTesting(std::nullopt);
        setFilePickerForTesting({});
        if (chat)
            chat->stopAll();
        chat.reset();
        agents.reset();
        DataFolderTest::TearDown();
    }

    // Writes the signed-in status before the chat exists, so a readiness check finds it from the
    // start. The reference is good until TearDown. Call it once in a test: a second call would
    // replace the agents while the old chat still stands on them.
    AgentChat &make(bool helper)
    {
        agents = std::make_unique<FakeAgents>(homeDir());
        agents->install("claude");
        agents->write("status", R"({"loggedIn":true})");
        chat = std::make_unique<AgentChat>(helper, dataDir(), AgentChatServices{});
        return *chat;
    }

    std::unique_ptr<FakeAgents> agents;
    std::unique_ptr<AgentChat> chat;
};

// The ids run from "0" to n - 1. The prompt has no trailing space and the last field is false, so
// no suggestion here asks for a file.
QList<OmbrelHelper::Suggestion> someSuggestions(int n)
{
    QList<OmbrelHelper::Suggestion> list;
    for (int i = 0; i < n; ++i)
        list.append({QString::number(i), QStringLiteral("Suggestion number %1").arg(i), "Do it", "sparkles", false});
    return list;
}

TEST_F(AssistantViewsTest, TheCarouselDriftsOnlyWhenShownTooWideAndMotionIsAllowed)
{
    setReduceMotionForTesting(false);
    // Six suggestions are wider than 300 pixels, which gives the carousel a reason to drift;
    // further down, a single one in 600 pixels fits and stays still.
    SuggestionCarousel wide(someSuggestions(6), [](const OmbrelHelper::Suggestion &) {});
    wide.resize(300, 30);
    EXPECT_FALSE(wide.isDrifting()) << "not shown yet";
    wide.show();
    EXPECT_TRUE(wide.isDrifting());
    // 18 points a second, looping after one copy of the list.
    wide.advance(1);
    EXPECT_DOUBLE_EQ(wide.offset(), -18);
    // At 18 points a second, period() / 18 seconds cover exactly one copy of the list, so the
    // offset wraps back to -18. The comparison allows for rounding in the division.
    wide.advance(wide.period() / 18);
    EXPECT_NEAR(wide.offset(), -18, 1e-6);
    // The enter and leave events are sent directly, so no real pointer is needed, and sendEvent()
    // returns only after the widget has handled them.
    QEnterEvent in(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&wide, &in);
    EXPECT_FALSE(wide.isDrifting()) << "the pointer stops it";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&wide, &leave);
    EXPECT_TRUE(wide.isDrifting());
    EXPECT_NEAR(wide.offset(), -18, 1e-6) << "it goes on from where it stood";
    wide.hide();
    EXPECT_FALSE(wide.isDrifting());

    SuggestionCarousel fits(someSuggestions(1), [](const OmbrelHelper::Suggestion &) {});
    fits.resize(600, 30);
    fits.show();
    EXPECT_FALSE(fits.isDrifting());

    setReduceMotionForTesting(true);
    SuggestionCarousel still(someSuggestions(6), [](const OmbrelHelper::Suggestion &) {});
    still.resize(300, 30);
    still.show();
    EXPECT_FALSE(still.isDrifting());
}

TEST_F(AssistantViewsTest, VoiceBarsRestAtFifteenPercentAndRiseWithTheLevel)
{
    float level = 0;
    VoiceBars bars([&] { return level; });
    const std::array<double, 7> top{1, 1, 1, 1, 1, 1, 1};
    // Forty steps are enough for the heights to settle within a millionth of their target, first
    // at rest and later at full level.
    for (int i = 0; i < 40; ++i)
        bars.step(top);
    for (double h : bars.heights())
        EXPECT_NEAR(h, 0.15, 1e-6);
    level = 1;
    for (int i = 0; i < 40; ++i)
        bars.step(top);
    EXPECT_NEAR(bars.heights()[3], 1.0, 1e-6);
    // The middle bar gets the full rise, 0.15 + 0.85 = 1.0. The outermost gets 0.45 of it: 0.15 +
    // 0.3825 = 0.5325.
    EXPECT_NEAR(bars.heights()[0], 0.15 + 0.85 * 0.45, 1e-6);
    EXPECT_FALSE(bars.isRunning());
    bars.show();
    EXPECT_TRUE(bars.isRunning());
    bars.hide();
    EXPECT_FALSE(bars.isRunning());
}

TEST_F(AssistantViewsTest, ASuggestionFillsTheFieldOrSendsAndOneNeedingAFileWaitsForIt)
{
    AgentChat &c = make(true);
    // The sleep keeps the reply open, so replying() still holds when it is checked after the send;
    // c.stop() then ends it.
    agents->stream("claude", {"@sleep 20"});
    bool focused = false;
    AssistantPage page(c, [&] { focused = true; });
    page.resize(600, 260);
    page.show();
    EXPECT_TRUE(page.isEmpty());

    // This prompt ends in a space, so it is a beginning for the person to finish: it goes into the
    // field, the focus callback runs and nothing is sent.
    page.useSuggestion({"a", "Rename", "Rename these photos by ", "photo", false});
    EXPECT_EQ(c.draft(), "Rename these photos by ");
    EXPECT_TRUE(focused);
    EXPECT_FALSE(c.state().replying());

    setFilePickerForTesting([] { return QStringList{}; });
    // The old attachment serves two checks: a cancelled pick must leave it alone, and a real pick
    // must replace it, so the sent message carries just the two new files.
    c.setAttachments({"/tmp/old.pdf"});
    page.useSuggestion({"b", "Fix", "Fix this spreadsheet", "doc", true});
    EXPECT_EQ(c.attachments(), QStringList{"/tmp/old.pdf"}) << "a cancelled panel changes nothing";
    EXPECT_EQ(c.draft(), "Rename these photos by ");

    setFilePickerForTesting([] { return QStringList{"/tmp/a.xlsx", "/tmp/b.xlsx"}; });
    page.useSuggestion({"b", "Fix", "Fix this spreadsheet", "doc", true});
    EXPECT_TRUE(c.state().replying()) << "a prompt without a trailing space goes at once";
    EXPECT_FALSE(page.isEmpty());
    const ChatMessage first = c.state().conversation(ChatProvider::ombrel).messages.first();
    EXPECT_EQ(first.files, (QStringList{"/tmp/a.xlsx", "/tmp/b.xlsx"}));
    c.stop();
}

TEST_F(AssistantViewsTest, TeamPiecesMemberStatesAndAnEmptyChatThatFitsItsHeight)
{
    AgentChat &c = make(false);
    TeamWelcome welcome(c, true);
    EXPECT_TRUE(welcome.findChildren<QLabel *>().isEmpty()) << "an empty team chat shows no text";

    // The temporary MemberState lives until the comparison is done, so the label found inside it
    // can still be read.
    EXPECT_EQ(MemberState(c, ChatProvider::claude, Readiness::checking).findChild<QLabel *>()->text(), QString("\u2026"));
    MemberState ready(c, ChatProvider::chatGPT, Readiness::ready);
    EXPECT_EQ(ready.findChild<QLabel *>("ready")->toolTip(), "Ready · uses your ChatGPT account");
    EXPECT_NE(MemberState(c, ChatProvider::claude, Readiness::signIn).findChild<QAbstractButton *>("signIn"), nullptr);
    EXPECT_NE(MemberState(c, ChatProvider::chatGPT, Readiness::notInstalled).findChild<QAbstractButton *>("get"), nullptr);

    EmptyChat tall(c);
    tall.resize(400, 300);
    tall.show();
    EXPECT_EQ(tall.variantIndex(), 0);
    EmptyChat low(c);
    low.resize(400, 30);
    low.show();
    // Lets pending layout work finish before the variant is read. At 300 high the view keeps
    // variant 0; at 30 it falls back to variant 3.
    QCoreApplication::processEvents();
    EXPECT_EQ(low.variantIndex(), 3) << "the plainest variant when none fits";
}

} // namespace

namespace {

// No browser takes the download page: the view says so, with the address, instead of nothing.
TEST_F(AssistantViewsTest, GetClaudeCodeWithNoBrowserSaysSoWithTheAddress)
{
    AgentChat &c = make(false);
    FakeUrlOpener opener;
    opener.result = false;
    // The opener is a local of this test, so the pointer has to be taken out again before the
    // object goes.
    setDownloadPageOpener(&opener);
    struct Case
    {
        ChatProvider provider;
        const char *button;
    };
    for (const Case &test : {Case{ChatProvider::ombrel, "Get Claude Code"}, Case{ChatProvider::chatGPT, "Get the ChatGPT App"}}) {
        SCOPED_TRACE(test.button);
        NotInstalled view(test.provider);
        view.resize(400, 300);
        view.show();
        auto *button = view.findChild<QAbstractButton *>("download");
        auto *problem = view.findChild<QLabel *>("downloadProblem");
        ASSERT_NE(button, nullptr);
        ASSERT_NE(problem, nullptr);
        EXPECT_EQ(button->text(), test.button);
        // isVisible() is true only when the parents are shown too, so the view is shown first;
        // false then means that the label itself is hidden.
        EXPECT_FALSE(problem->isVisible());
        button->click();
        ASSERT_FALSE(opener.opened.isEmpty());
        EXPECT_EQ(opener.opened.last().toString(), ChatRules::downloadPage(test.provider));
        EXPECT_TRUE(problem->isVisible());
        EXPECT_EQ(problem->text(), "No browser opened it. The page is at " + ChatRules::downloadPage(test.provider));
    }
    // The team's "Get" says it in its own small place.
    MemberState get(c, ChatProvider::chatGPT, Readiness::notInstalled);
    auto *button = get.findChild<QAbstractButton *>("get");
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(button->text(), "No browser");
    EXPECT_TRUE(button->toolTip().startsWith("No browser opened it. The page is at https://"));
    // A browser that opens it: nothing to say.
    opener.result = true;
    NotInstalled fine(ChatProvider::claude);
    fine.show();
    fine.findChild<QAbstractButton *>("download")->click();
    EXPECT_FALSE(fine.findChild<QLabel *>("downloadProblem")->isVisible());
    setDownloadPageOpener(nullptr);
}

} // namespace
