/*
 * Feeds an AgentMonitor with session files and checks what it reports as working, waiting or just
 * finished. Each helper changes a file on disk and then calls the matching watcher directly, so
 * the monitor's new state can be checked on the next line without waiting for a file-system event.
 * The clock from the base fixture stamps the files and moves time forward, which lets the finished
 * mark run out at once. The same monitor is then asked for its merged lists, its links and its
 * glow.
 */
#include "assistant/AgentMonitor.h"

#include "assistant/CodexWatcher.h"
#include "platform/Defaults.h"

#include "SessionFixtures.h"
#include "TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace sessionfixtures;
using Kind = AgentMonitor::Kind;
using State = AgentSession::State;

namespace {

class AgentMonitorTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the monitor is built and torn down after it is
        // destroyed, so the monitor never outlives the environment it reads from.
        DataFolderTest::SetUp();
        monitor = std::make_unique<AgentMonitor>();
        // Accepting every scheme makes the links independent of the machine that runs the tests;
        // the list test swaps in a stricter check at its end.
        monitor->setHandlerCheck([](const QString &) { return true; });
    }
    void TearDown() override
    {
        monitor.reset();
        DataFolderTest::TearDown();
    }

    void claudeState(const QString &id, const QString &status, const QString &waitingFor = {})
    {
        // The session is recorded under this test's own process id, which surely belongs to a
        // running process. The folder ends in the id, so session "a" in /home/p/a is reported as
        // project "a".
        QJsonObject fields = live(id, ownPid(), status, "/home/p/" + id);
        // The key is left out when there is no reason: a bare "waiting" counts as needing an
        // answer, while "permission prompt" counts as needing an approval.
        if (!waitingFor.isEmpty())
            fields.insert("waitingFor", waitingFor);
        writeLive(id + ".json", fields);
        monitor->claude().rescan();
    }
    void claudeGone(const QString &id)
    {
        QFile::remove(ClaudeSessions::liveFolder() + "/" + id + ".json");
        monitor->claude().rescan();
    }
    void codexState(int n, bool running)
    {
        // The same n gives the same path, so a second call rewrites that session's file instead of
        // adding a session. The event on the last line decides whether it works or has finished.
        const QString path = rolloutPath(uuidLike(n));
        writeBytes(path, sessionHead() + "\n" + event(running ? "task_started" : "task_complete") + "\n");
        // Writing stamps the file with real time, so the time is set again to agree with the test
        // clock.
        setModified(path, clock.now());
        monitor->codex().update({path});
    }
    QList<State> states(const QList<AgentSession> &list)
    {
        QList<State> result;
        for (const AgentSession &s : list)
            result.append(s.state);
        return result;
    }

    std::unique_ptr<AgentMonitor> monitor;
};

TEST_F(AgentMonitorTest, FinishedMarkComesWhenTheLastAgentStopsAndExpires)
{
    claudeState("a", "busy");
    EXPECT_TRUE(monitor->claudeWorking());
    EXPECT_TRUE(monitor->showsClaude());
    EXPECT_FALSE(monitor->showsChatGPT());
    EXPECT_EQ(monitor->workingClaudeProjects(), QStringList{"a"});
    EXPECT_FALSE(monitor->finished());

    claudeGone("a"); // its process ended while it worked
    EXPECT_EQ(monitor->finished(), Kind::claude);
    EXPECT_TRUE(monitor->isActive());
    EXPECT_TRUE(monitor->showsClaude());

    // One second short of the limit, the mark must still stand.
    clock.advance(AgentMonitor::finishedMs - 1000);
    EXPECT_EQ(monitor->finished(), Kind::claude);
    // Codex finishing later: the mark shows it, its full time anew.
    codexState(1, true);
    EXPECT_FALSE(monitor->finished()) << "something works again";
    EXPECT_TRUE(monitor->showsChatGPT());
    codexState(1, false);
    EXPECT_EQ(monitor->finished(), Kind::chatGPT);
    // Counted from Claude's mark this would be far past the limit, so the mark still standing
    // shows that Codex's finish restarted the time. The 2000 ms that follow end 1000 ms past it.
    clock.advance(AgentMonitor::finishedMs - 1000);
    EXPECT_EQ(monitor->finished(), Kind::chatGPT);
    clock.advance(2000);
    EXPECT_FALSE(monitor->finished());
    EXPECT_FALSE(monitor->isActive());
}

TEST_F(AgentMonitorTest, WaitingAndFinishingWhileAnotherWorks)
{
    // Both sessions wait, "a" for an answer and "b" for an approval, so the choice between them
    // rests on the kind of waiting.
    claudeState("a", "waiting");
    claudeState("b", "waiting", "permission prompt");
    ASSERT_TRUE(monitor->claudeWaiting());
    EXPECT_EQ(monitor->claudeWaiting()->sessionID, "b") << "an approval before an answer";
    EXPECT_TRUE(monitor->claudeNeedsYou());
    EXPECT_FALSE(monitor->claudeWorking());

    claudeState("b", "idle"); // needsApproval to idle counts as finished, but "a" still waits
    EXPECT_FALSE(monitor->finished());
    claudeState("a", "idle");
    EXPECT_EQ(monitor->finished(), Kind::claude);

    // The notch opens while nothing works: the mark goes.
    monitor->clearFinished();
    EXPECT_FALSE(monitor->finished());

    // Codex finishing while Claude works sets nothing.
    claudeState("a", "busy");
    codexState(2, true);
    EXPECT_TRUE(monitor->showsClaude());
    EXPECT_TRUE(monitor->showsChatGPT()) << "both show while both work";
    // Claude's "a" is still busy, so Codex is not the last agent to stop.
    codexState(2, false);
    EXPECT_FALSE(monitor->finished());
    EXPECT_FALSE(monitor->showsChatGPT());

    // Turning off clears the live state; on again rescans at once.
    QSignalSpy activity(monitor.get(), &AgentMonitor::activityChanged);
    monitor->setEnabled(false);
    EXPECT_FALSE(Defaults::suite().boolean("codingActivityEnabled"));
    EXPECT_TRUE(monitor->claudeLive().isEmpty());
    EXPECT_FALSE(monitor->isActive());
    EXPECT_GE(activity.count(), 1);
    monitor->setEnabled(true);
    // The file of "a" still says busy on disk, so the rescan finds it again without a new write.
    EXPECT_TRUE(monitor->claudeWorking());
    EXPECT_TRUE(monitor->claude().isStarted());
    monitor->setEnabled(false);
}

TEST_F(AgentMonitorTest, ListsMergeSavedLiveAndThreads)
{
    const QDateTime now = clock.now();
    // Saved sessions of the Claude app, some with a live Claude Code process.
    writeSaved("local_1.json", saved("app-busy", now.addSecs(-3600), now.addSecs(-3600), "cli-busy", "Busy one"));
    // The first time is the last activity, the second the last focus. Activity 5 seconds after the
    // focus makes a new reply, exactly 2 seconds still counts as seen (app-two), and a session
    // without any focus has a new reply (app-never).
    writeSaved("local_2.json", saved("app-new", now.addSecs(-100), now.addSecs(-105), {}, "Has news"));
    writeSaved("local_3.json", saved("app-two", now.addSecs(-200), now.addSecs(-202), {}, "Exactly two"));
    writeSaved("local_4.json", saved("app-never", now.addSecs(-300), std::nullopt, {}, "Never focused"));
    // This one is the most recent of the saved sessions, yet with its continuation title it does
    // not appear among the expected ids.
    writeSaved("local_5.json", saved("app-cont", now.addSecs(-50), now, {}, "This session is being continued from"));
    writeSaved("local_6.json", saved("a b&c", now.addSecs(-400), now.addSecs(-400), "cli-idle", "Odd id"));
    // The live id equals the one saved with app-busy, so both merge into one row that takes its
    // state from the live process and its title and link from the saved session.
    writeLive("1.json", live("cli-busy", ownPid(), "waiting") + QJsonObject{{"waitingFor", "permission prompt"}});
    writeLive("2.json", live("cli-idle", ownPid(), "idle"));
    writeLive("3.json", live("term-work", ownPid(), "busy", "/home/p/tool"));
    writeLive("4.json", live("term-named", ownPid(), "waiting") + QJsonObject{{"name", "Refactor"}});
    // An idle session that no saved one refers to gets no row.
    writeLive("5.json", live("term-idle", ownPid(), "idle"));
    monitor->claude().rescan();

    const qint64 ms = now.toMSecsSinceEpoch();
    // The first thread is dropped because its text is exactly "guardian review" once case and
    // outer blanks are ignored; the second only begins with those words and stays.
    writeThreads({
        {uuidLike(1), "", "  guardian REVIEW\t", "/w/a", 0, "cli", ms - 10},
        {uuidLike(2), "", "Guardian review of the diff", "/w/b", 0, "cli", ms - 20},
        {uuidLike(3), "Codex job", "", "/w/c", 0, "cli", ms - 30},
    });
    // Thread 3 is the oldest of the three, so it can lead the list below only because it works.
    codexState(3, true);

    monitor->setListVisible(true);
    monitor->refresh();

    const QList<AgentSession> &claude = monitor->claudeList();
    QStringList ids;
    for (const AgentSession &s : claude)
        ids.append(s.id);
    // State comes first, then time: the new replies stand 100 and 300 seconds back, the idle ones
    // 200 and 400.
    EXPECT_EQ(ids, (QStringList{"app-busy", "term-named", "term-work", "app-new", "app-never", "app-two", "a b&c"}));
    EXPECT_EQ(states(claude), (QList<State>{State::needsApproval, State::needsAnswer, State::working, State::newReply,
                                            State::newReply, State::idle, State::idle}));
    EXPECT_EQ(claude[0].resumeID, QString("cli-busy"));
    EXPECT_EQ(claude[0].link, QUrl("claude://code/continue?session=app-busy"));
    EXPECT_EQ(claude[1].title, "Refactor");
    EXPECT_EQ(claude[2].title, "Claude Code");
    EXPECT_EQ(claude[2].project, "tool");
    EXPECT_EQ(claude[2].lastActivity, now);
    // A session known only from its live file has nothing in the app to open or resume.
    EXPECT_FALSE(claude[2].link);
    EXPECT_FALSE(claude[2].resumeID);
    ASSERT_TRUE(claude[6].link);
    EXPECT_EQ(claude[6].link->toString(QUrl::FullyEncoded), "claude://code/continue?session=a%20b%26c")
        << "the id cannot add to the link";

    const QList<AgentSession> &codex = monitor->chatGPTList();
    ASSERT_EQ(codex.size(), 2);
    EXPECT_EQ(codex[0].title, "Codex job");
    EXPECT_EQ(codex[0].state, State::working);
    EXPECT_EQ(codex[0].link, QUrl("codex://threads/" + uuidLike(3)));
    EXPECT_EQ(codex[1].title, "Guardian review of the diff");

    // While the list shows, a watcher change rebuilds it.
    codexState(3, false);
    EXPECT_EQ(monitor->chatGPTList()[0].state, State::idle);

    // The whole list as the cards show it: by state, then newest.
    const QList<AgentSession> all = monitor->sessions();
    // Seven Claude rows and two Codex rows. The last is idle and, at 400 seconds, the oldest.
    EXPECT_EQ(all.size(), 9);
    EXPECT_EQ(all.last().id, "a b&c");

    // Without a desktop handler for the scheme, no links.
    monitor->setHandlerCheck([](const QString &scheme) { return scheme == "codex"; });
    monitor->refresh();
    EXPECT_FALSE(monitor->claudeList()[0].link);
    EXPECT_TRUE(monitor->chatGPTList()[0].link);
}

TEST_F(AgentMonitorTest, MissingSourcesGiveEmptyListsAndOffIsStored)
{
    monitor->refresh();
    EXPECT_TRUE(monitor->sessions().isEmpty());

    // The setting is stored before the second monitor is built, since it is read on construction.
    Defaults::suite().setBoolean("codingActivityEnabled", false);
    AgentMonitor off;
    EXPECT_FALSE(off.isEnabled());
}

TEST_F(AgentMonitorTest, GlowLeavesOutTheAppsOwnTeamSessions)
{
    claudeState("mine", "busy");
    codexState(7, true);
    EXPECT_TRUE(monitor->claudeGlows({}));
    // The set names sessions to leave out. "mine" is the only one working, so without it nothing
    // is left to glow.
    EXPECT_FALSE(monitor->claudeGlows({"mine"}));
    EXPECT_TRUE(monitor->chatGPTGlows({}));
    EXPECT_FALSE(monitor->chatGPTGlows({uuidLike(7)}));
}

} // namespace
