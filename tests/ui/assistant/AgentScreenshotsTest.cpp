// Renders the Recent list and the usage panel with sample data into PNG files, when
// OMBREL_DOCS_DIR names the folder to write them to (the docs/ pictures); skipped otherwise.

#include "assistant/AgentChat.h"
#include "assistant/AgentMonitor.h"
#include "assistant/ClaudeProjectSessions.h"
#include "ui/assistant/SessionCard.h"
#include "ui/assistant/UsageLine.h"

#include "FakeUrlOpener.h"
#include "PageTestSupport.h"
#include "SessionFixtures.h"

#include <QDir>
#include <QJsonArray>
#include <QLocale>

using namespace sessionfixtures;

namespace {

class AgentScreenshotsTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        if (screenshotFolder().isEmpty())
            GTEST_SKIP() << "set OMBREL_DOCS_DIR to a folder to write the pictures";
        QDir().mkpath(screenshotFolder());
        // Times as a person reads them (the test process runs in the C locale).
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        chat = std::make_unique<AgentChat>(false, dataDir(), AgentChatServices{});
    }
    void TearDown() override
    {
        chat.reset();
        QLocale::setDefault(QLocale::c());
        DataFolderTest::TearDown();
    }

    // The Recent list following the monitor, in the notch's panel.
    void saveRecent(AgentMonitor &monitor, const char *name)
    {
        FakeUrlOpener opener;
        auto *card = new SessionCard("Recent", SessionCard::emptyText, [](const AgentSession &) {},
                                     [](const AgentSession &) {}, chat.get(), &opener);
        card->setFixedWidth(220);
        card->follow(monitor);
        std::unique_ptr<QWidget> panel(notchScreenshotPanel(card));
        ASSERT_TRUE(showPage(*panel, QSize(248, 300)));
        EXPECT_TRUE(saveScreenshot(panel.get(), name));
    }

    std::unique_ptr<AgentChat> chat;
};

TEST_F(AgentScreenshotsTest, RecentList)
{
    const QDateTime now = clock.now();
    writeSaved("local_1.json", saved("s1", now.addSecs(-40), now.addSecs(-600), "cli-1", "Fix the flaky upload test")
                                   + QJsonObject{{"cwd", "/home/p/code/shop"}});
    writeSaved("local_2.json", saved("s2", now.addSecs(-3 * 3600), now.addSecs(-3 * 3600), "cli-2", "Tidy the README")
                                   + QJsonObject{{"cwd", "/home/p/code/docs"}});
    writeLive("1.json", live("cli-1", ownPid(), "waiting") + QJsonObject{{"waitingFor", "permission prompt"}});
    writeLive("3.json", live("term", ownPid(), "busy", "/home/p/code/engine") + QJsonObject{{"name", "Profile the parser"}});
    writeThreads({{"0199a000-0000-7000-8000-000000000001", "Port the settings page", "", "/home/p/code/app", 0, "cli",
                   now.addSecs(-26 * 3600).toMSecsSinceEpoch()}});
    AgentMonitor monitor;
    monitor.claude().rescan();

    chat->newTeamChat(TeamMember::defaultPair(), QString("/home/p/code/shop"));
    AgentChat::Conversation team = chat->teamChatByID(chat->teamChatID());
    team.subject = QString("Checkout redesign");
    team.messages.append(ChatMessage::make(ChatRole::user, "Split the payment step in two"));
    chat->storeTeamChat(team, chat->teamChatID());
    chat->setProvider(ChatProvider::claude);
    saveRecent(monitor, "agents-recent.png");
}

// Claude Code's own transcripts, read from ~/.claude/projects, with no desktop app on the machine.
TEST_F(AgentScreenshotsTest, RecentListsClaudeCodeSessions)
{
    const QDateTime now = clock.now();
    const auto transcript = [&](const QString &folder, const QString &id, const QString &cwd, const QString &first,
                                const QDateTime &changed) {
        const QJsonObject person{{"type", "user"},
                                 {"cwd", cwd},
                                 {"sessionId", id},
                                 {"message", QJsonObject{{"role", "user"}, {"content", first}}}};
        const QJsonObject answer{
            {"type", "assistant"},
            {"message", QJsonObject{{"role", "assistant"},
                                    {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "On it."}}}}}}};
        const QString path = ClaudeProjectSessions::root() + "/" + folder + "/" + id + ".jsonl";
        writeBytes(path, QJsonDocument(person).toJson(QJsonDocument::Compact) + "\n"
                             + QJsonDocument(answer).toJson(QJsonDocument::Compact) + "\n");
        setModified(path, changed);
    };
    transcript("-home-p-code-shop", "6c1e2f0a-4b7d-4e8a-9d3f-2a5b8c7e1f04", "/home/p/code/shop",
               "Make the checkout form keep its values after an error", now.addSecs(-20));
    transcript("-home-p-code-engine", "0b9d7a31-58c2-4f6e-a1d4-7e3c9b2f6a18", "/home/p/code/engine",
               "Why is the parser slower since Tuesday?", now.addSecs(-2 * 3600));
    transcript("-home-p-code-docs", "e47f8c2d-1a3b-4c5e-8f9a-0d6b2e4c7a93", "/home/p/code/docs",
               "Tidy the install guide", now.addSecs(-27 * 3600));
    writeLive("1.json", live("6c1e2f0a-4b7d-4e8a-9d3f-2a5b8c7e1f04", ownPid(), "busy", "/home/p/code/shop"));

    AgentMonitor monitor;
    readTranscripts(monitor, 3);
    ASSERT_EQ(monitor.claudeTranscripts().size(), 3);
    chat->setProvider(ChatProvider::claude);
    saveRecent(monitor, "recent-claude-sessions.png");
}

TEST_F(AgentScreenshotsTest, UsagePanel)
{
    chat->storeCodexUsage(AgentModels::Usage{{{"5 hours", 0.18, clock.now().addSecs(2 * 3600)},
                                              {"Week", 0.81, clock.now().addDays(3)}},
                                             clock.now().addSecs(-120), QString("plus"), std::nullopt});
    UsageLine line(*chat, {ChatProvider::claude, ChatProvider::chatGPT}, false, std::nullopt);
    ASSERT_TRUE(showPage(line, QSize(26, 26)));
    line.click();
    ASSERT_NE(line.popover(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(line.popover()));
    EXPECT_TRUE(saveScreenshot(line.popover(), "usage-panel.png"));
}

} // namespace
