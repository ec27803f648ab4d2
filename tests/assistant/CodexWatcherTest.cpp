/*
 * Tests CodexWatcher from its file checks up to its reports. Static functions decide from a
 * rollout file's content whether a task is running and whether a sub-agent wrote it; the watcher
 * combines these with the file's age into a set of working ids and calls back when that set
 * changes. Thread lists come separately from a database. Time is driven by the test clock, so file
 * ages and the stale timer move together.
 */
#include "assistant/CodexWatcher.h"

#include "SessionFixtures.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace sessionfixtures;

namespace {

class CodexWatcherTest : public DataFolderTest
{
protected:
    // A rollout file last written `age` seconds before the test clock's now.
    QString rollout(const QString &id, const QList<QByteArray> &lines, double age = 5, bool subagent = false)
    {
        const QString path = rolloutPath(id);
        // The session head has to be the first line, since that is where a sub-agent is
        // recognised. The events follow in the order given, the newest last.
        writeBytes(path, sessionHead(subagent) + "\n" + lines.join("\n") + "\n");
        // The age is turned into milliseconds and subtracted, so the default of 5 gives a file
        // changed 5,000 ms before now. It must come after the write, which sets the time itself.
        setModified(path, clock.now().addMSecs(qint64(-age * 1000)));
        return path;
    }

    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so the watcher lives entirely
        // within the test environment.
        DataFolderTest::SetUp();
        codex = std::make_unique<CodexWatcher>([this](const QSet<QString> &ids) { reports.append(ids); });
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so reports would go before codex. Ending the
        // watcher here keeps the list alive for as long as the callback can append to it.
        codex.reset();
        DataFolderTest::TearDown();
    }

    std::unique_ptr<CodexWatcher> codex;
    QList<QSet<QString>> reports;
};

TEST_F(CodexWatcherTest, TheNewestTaskEventDecides)
{
    struct Case
    {
        const char *what;
        QList<QByteArray> lines;
        bool running;
    };
    // The last task event in the file wins, whatever came before it: complete then started is
    // running, started then complete is not. The final case has the right marker under another
    // record type, which must not count.
    const QList<Case> cases{
        {"started", {event("task_started"), event("agent_message")}, true},
        {"completed", {event("task_started"), event("task_complete")}, false},
        {"aborted", {event("task_started"), event("turn_aborted")}, false},
        {"restarted", {event("task_complete"), event("task_started")}, true},
        {"no task event", {event("agent_message")}, false},
        {"marker outside an event line", {R"({"type":"response_item","payload":{"type":"task_started"}})"}, false},
    };
    for (const Case &test : cases) {
        const QString path = rollout(uuidLike(1), test.lines);
        EXPECT_EQ(CodexWatcher::hasRunningTask(path), test.running) << test.what;
    }

    // A long turn: the last 128 KiB hold no task event.
    const QByteArray filler = R"({"type":"response_item","payload":{"text":")" + QByteArray(1000, 'x') + "\"}}";
    QList<QByteArray> long_lines{event("task_started")};
    // 200 lines of a little over 1,000 bytes make more than 200,000, well past the 131,072 bytes
    // of the tail. The turn must still count as running, while the short file below, which has no
    // task event either in its tail, must not.
    for (int i = 0; i < 200; ++i)
        long_lines.append(filler);
    EXPECT_TRUE(CodexWatcher::hasRunningTask(rollout(uuidLike(2), long_lines)));
    QList<QByteArray> short_lines{event("agent_message"), filler};
    EXPECT_FALSE(CodexWatcher::hasRunningTask(rollout(uuidLike(3), short_lines)));
    // A start line too long to read is skipped.
    QByteArray huge = event("task_started");
    // The spaces go in before the last two characters, so the line begins and ends as before and
    // differs from a start event that is read in its length alone.
    huge.insert(huge.size() - 2, QByteArray(17000, ' '));
    EXPECT_FALSE(CodexWatcher::hasRunningTask(rollout(uuidLike(4), {huge})));
}

TEST_F(CodexWatcherTest, SubagentsAreRecognisedFromTheFirstLineOnly)
{
    const QString sub = rollout(uuidLike(1), {event("task_started")}, 5, true);
    EXPECT_TRUE(CodexWatcher::isSubagent(sub));
    // This file has an ordinary head and the sub-agent head as its second line, which must be
    // ignored.
    EXPECT_FALSE(CodexWatcher::isSubagent(rollout(uuidLike(2), {sessionHead(true)})));

    // The first 64 KiB end inside a two-byte character: undecodable, so not a sub-agent's.
    QByteArray head = sessionHead(true);
    // Pads to 65,535 bytes with no line break, so the first byte of the two-byte character is
    // number 65,536, the last one inside the limit, and its second byte falls outside.
    head.append(QByteArray(65'535 - head.size(), 'a'));
    head.append("\xc3\xa9\n");
    const QString cut = rolloutPath(uuidLike(3));
    writeBytes(cut, head);
    EXPECT_FALSE(CodexWatcher::isSubagent(cut));
}

TEST_F(CodexWatcherTest, WorkingSetFollowsFilesAndGoesStale)
{
    const QString a = rollout(uuidLike(1), {event("task_started")});
    const QString sub = rollout(uuidLike(2), {event("task_started")}, 5, true);
    // At 700 seconds this file is past the 600-second limit, so its open task doesn't count.
    const QString old = rollout(uuidLike(3), {event("task_started")}, 700);
    // Lies in the sessions tree and holds a started task, but its name begins with "notes-", so it
    // is no rollout and gets no id in the set.
    const QString other = CodexWatcher::codexRoot() + "/sessions/2025/03/04/notes-" + uuidLike(4) + ".jsonl";
    writeBytes(other, event("task_started"));

    codex->scanRecent();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.last(), QSet<QString>{uuidLike(1)});
    EXPECT_TRUE(codex->ignoredPaths().contains(sub));
    EXPECT_TRUE(codex->hasStaleTimer());

    codex->update({a}); // the same session written again
    EXPECT_EQ(reports.size(), 1);

    // No more writes: after 600 s it drops out at the next tick.
    clock.advanceSeconds(600 - 5 - 1);
    EXPECT_EQ(reports.size(), 1);
    clock.advanceSeconds(30);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports.last().isEmpty());
    EXPECT_FALSE(codex->hasStaleTimer()) << "the timer runs only while something works";

    // Writing again makes the file 5 seconds old, but its task is complete. The set was empty and
    // stays empty, so update has nothing to report.
    rollout(uuidLike(1), {event("task_started"), event("task_complete")});
    codex->update({a});
    EXPECT_EQ(reports.size(), 2);
    rollout(uuidLike(1), {event("task_started")});
    codex->update({a, old});
    EXPECT_EQ(reports.last(), QSet<QString>{uuidLike(1)});
    codex->stop();
    EXPECT_TRUE(codex->workingIDs().isEmpty());
    EXPECT_FALSE(codex->hasStaleTimer());
    // Stopping empties the set without a report; the third one came from the update before it.
    EXPECT_EQ(reports.size(), 3);
}

TEST_F(CodexWatcherTest, ThreadsFromTheDatabase)
{
    const qint64 now = clock.now().toMSecsSinceEpoch();
    const QDateTime cutoff = clock.now().addDays(-3);
    EXPECT_TRUE(CodexWatcher::threads(cutoff, 20).isEmpty()) << "no database yet";

    // The archived and sub-agent rows carry the newest time of all, so they would head the list if
    // they were let through. "old" is four days back, beyond the three-day cutoff.
    QList<ThreadRow> rows{
        {"named", "Ship it", "ignored title", "/home/p/shop", 0, "cli", now - 1000},
        {"untitled", "", "Title only", QString(), 0, "cli", now - 2000},
        {"archived", "", "Gone", "/x", 1, "cli", now},
        {"sub", "", "Helper", "/x", 0, R"({"subagent":"review"})", now},
        {"old", "", "Old", "/x", 0, "cli", now - 4LL * 86'400'000},
    };
    // Each row is one millisecond older than the one before, which gives the bulk rows a definite
    // order with bulk-0 as the newest.
    for (int i = 0; i < 25; ++i)
        rows.append({QString("bulk-%1").arg(i), "", QString("Bulk %1").arg(i), "/w/p", 0, "cli", now - 10'000 - i});
    writeThreads(rows);

    const QList<CodexWatcher::Thread> threads = CodexWatcher::threads(cutoff, 20);
    ASSERT_EQ(threads.size(), 20);
    EXPECT_EQ(threads[0], (CodexWatcher::Thread{"named", "Ship it", "shop", "/home/p/shop",
                                                QDateTime::fromMSecsSinceEpoch(now - 1000, Qt::UTC)}));
    EXPECT_EQ(threads[1].title, "Title only");
    EXPECT_EQ(threads[1].project, "");
    // The limit applies after the filtering: "named" and "untitled" take the first two places,
    // leaving 18 for bulk-0 to bulk-17.
    EXPECT_EQ(threads[19].id, "bulk-17");
}

TEST_F(CodexWatcherTest, ARootWithUriCharactersStillOpens)
{
    // In an SQLite file URI, "?" starts the parameters, "#" the fragment, and "%41" decodes to
    // "A". Unless they are escaped, the path would be cut short or changed and another file would
    // be looked for.
    const QString root = homeDir() + "/odd?mode=rw#%41 dir";
    setLaunchArguments({"-NotchCodexRoot", root});
    // The only row is stored below this odd root, so getting its title back shows that this very
    // database was opened.
    writeThreads({{"t1", "One", "", "/a/b", 0, "cli", clock.now().toMSecsSinceEpoch()}}, root);
    const QList<CodexWatcher::Thread> threads = CodexWatcher::threads(clock.now().addDays(-3), 20);
    ASSERT_EQ(threads.size(), 1);
    EXPECT_EQ(threads[0].title, "One");
}

} // namespace
