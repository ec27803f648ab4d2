// Renders the Recent list and the usage panel with sample data into PNG files, when
// OMBREL_DOCS_DIR names the folder to write them to (the docs/ pictures); skipped otherwise.

#include "assistant/AgentChat.h"
#include "assistant/AgentReadiness.h"
#include "assistant/AgentMonitor.h"
#include "ui/assistant/SessionCard.h"
#include "ui/controls/UsageLine.h"

#include "FakeUrlOpener.h"
#include "PageTestSupport.h"
#include "SessionFixtures.h"

#include <QDir>
#include <QLocale>

using namespace sessionfixtures;

namespace {

class AgentScreenshotsTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Skipping returns from SetUp at once and the test body does not run, but TearDown still
        // does; chat is then null, and resetting it does nothing.
        if (screenshotFolder().isEmpty())
            GTEST_SKIP() << "set OMBREL_DOCS_DIR to a folder to write the pictures";
        QDir().mkpath(screenshotFolder());
        // Times as a person reads them (the test process runs in the C locale).
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        chat = std::make_unique<AgentChat>(false, dataDir(), AgentChatServices{});
    }
    void TearDown() override
    {
        // The chat goes before the base fixture clears away the data folder it was given.
        chat.reset();
        QLocale::setDefault(QLocale::c());
        DataFolderTest::TearDown();
    }

    std::unique_ptr<AgentChat> chat;
};

TEST_F(AgentScreenshotsTest, RecentList)
{
    // One base time for every session, so the ages in the list stay fixed relative to each other.
    const QDateTime now = clock.now();
    writeSaved("local_1.json", saved("s1", now.addSecs(-40), now.addSecs(-600), "cli-1", "Fix the flaky upload test")
                                   + QJsonObject{{"cwd", "/home/p/code/shop"}});
    writeSaved("local_2.json", saved("s2", now.addSecs(-3 * 3600), now.addSecs(-3 * 3600), "cli-2", "Tidy the README")
                                   + QJsonObject{{"cwd", "/home/p/code/docs"}});
    // Carries the same cli-1 as the first saved session. Both live entries use the test's own pid,
    // so the process they name is running.
    writeLive("1.json", live("cli-1", ownPid(), "waiting") + QJsonObject{{"waitingFor", "permission prompt"}});
    writeLive("3.json", live("term", ownPid(), "busy", "/home/p/code/engine") + QJsonObject{{"name", "Profile the parser"}});
    // 26 hours is a little over a day, which keeps the thread inside the list's three-day cut-off.
    writeThreads({{"0199a000-0000-7000-8000-000000000001", "Port the settings page", "", "/home/p/code/app", 0, "cli",
                   now.addSecs(-26 * 3600).toMSecsSinceEpoch()}});
    AgentMonitor monitor;
    // Comes after the session files are written, so that this scan finds them.
    monitor.claude().rescan();

    chat->newTeamChat(TeamMember::defaultPair(), QString("/home/p/code/shop"));
    // This is a copy; the subject and message reach the chat only when storeTeamChat puts it back
    // under the same ID.
    AgentChat::Conversation team = chat->teamChatByID(chat->state().teamChatID());
    team.subject = QString("Checkout redesign");
    team.messages.append(ChatMessage::make(ChatRole::user, "Split the payment step in two"));
    chat->storeTeamChat(team, chat->state().teamChatID());
    chat->setProvider(ChatProvider::claude);

    FakeUrlOpener opener;
    auto *card = new SessionCard("Recent", SessionCard::emptyText, [](const AgentSession &) {},
                                 [](const AgentSession &) {}, chat.get(), &opener);
    card->setFixedWidth(220);
    card->follow(monitor);
    std::unique_ptr<QWidget> panel(notchScreenshotPanel(card));
    // The panel is 28 pixels wider than the card's fixed 220, which leaves a margin around it.
    ASSERT_TRUE(showPage(*panel, QSize(248, 300)));
    EXPECT_TRUE(saveScreenshot(panel.get(), "agents-recent.png"));
}

TEST_F(AgentScreenshotsTest, UsagePanel)
{
    // Stores made-up figures directly, so the picture needs no account: a reading two minutes old,
    // with limits that reset in two hours and three days.
    chat->agents().storeCodexUsage(AgentModels::Usage{{{"5 hours", 0.18, clock.now().addSecs(2 * 3600)},
                                              {"Week", 0.81, clock.now().addDays(3)}},
                                             clock.now().addSecs(-120), QString("plus"), std::nullopt});
    UsageLine line(*chat, {ChatProvider::claude, ChatProvider::chatGPT}, false, std::nullopt);
    ASSERT_TRUE(showPage(line, QSize(26, 26)));
    line.click();
    // The popover is asked for only after the click that opens it. It is a window of its own, so
    // it must be exposed before it is grabbed.
    ASSERT_NE(line.popover(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(line.popover()));
    EXPECT_TRUE(saveScreenshot(line.popover(), "usage-panel.png"));
}

} // namespace
