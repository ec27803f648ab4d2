#include "store/FolderWatcher.h"

#include "platform/Log.h"

#include "TestClock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Generous: these tests run on loaded machines; they wait for something to happen, never time it.
constexpr int kWaitMs = 15000;

// The inotify instances this process holds, with the number of watches of each.
QList<int> inotifyWatchCounts()
{
    QList<int> counts;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (error || target.string() != "anon_inode:inotify")
            continue;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        int watches = 0;
        for (std::string line; std::getline(info, line);)
            watches += line.rfind("inotify wd:", 0) == 0 ? 1 : 0;
        counts.append(watches);
    }
    return counts;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Runs a shell script in another process and waits for it; the folder is its $1.
void runShell(const QString &script, const QString &folder)
{
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), folder});
    ASSERT_TRUE(shell.waitForFinished(kWaitMs)) << script.toStdString();
    ASSERT_EQ(shell.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
}

class FolderWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        folder = m_root.path() + QStringLiteral("/watched/data");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    std::unique_ptr<FolderWatcher> makeWatcher(double latency = 0.2)
    {
        return std::make_unique<FolderWatcher>(QStringList{folder}, latency, [this](const QSet<QString> &paths) {
            batches.append(paths);
            seen.unite(paths);
        });
    }

    bool waitToSee(const QString &path)
    {
        return QTest::qWaitFor([&] { return seen.contains(path); }, kWaitMs);
    }

    QString root() const { return m_root.path(); }

    QString folder;
    QList<QSet<QString>> batches;
    QSet<QString> seen;

private:
    QTemporaryDir m_root;
};

TEST_F(FolderWatcherTest, AnAtomicReplaceByAnotherProcessIsReported)
{
    auto watcher = makeWatcher();
    EXPECT_FALSE(watcher->isStarted());
    watcher->start();
    ASSERT_TRUE(watcher->isStarted());

    const QString target = folder + QStringLiteral("/todos.json");
    writeFile(target, "[]");
    ASSERT_TRUE(waitToSee(target));

    // Written aside and renamed over the target, the way every store saves.
    seen.clear();
    runShell(QStringLiteral("printf '[1]' > \"$1/todos.json.tmp\" && mv \"$1/todos.json.tmp\" \"$1/todos.json\""), folder);
    ASSERT_TRUE(waitToSee(target));
    // And a watch that survives the replace: the next replace is seen as well.
    seen.clear();
    runShell(QStringLiteral("printf '[2]' > \"$1/todos.json.tmp\" && mv \"$1/todos.json.tmp\" \"$1/todos.json\""), folder);
    EXPECT_TRUE(waitToSee(target));
}

TEST_F(FolderWatcherTest, ALoneChangeGoesOutAtOnceAndABurstWaitsForTheWindow)
{
    TestClock clock;
    ScopedTestClock installed(clock);
    auto watcher = makeWatcher(0.2);
    watcher->start();

    // After a quiet period: out without the latency passing.
    const QString first = folder + QStringLiteral("/first");
    writeFile(first, "1");
    ASSERT_TRUE(QTest::qWaitFor([&] { clock.advance(0); return !batches.isEmpty(); }, kWaitMs));
    ASSERT_EQ(batches.size(), 1);
    EXPECT_TRUE(batches[0].contains(first));

    // Inside the window that opened: five writes by another process, gathered into one batch.
    runShell(QStringLiteral("for i in 1 2 3 4 5; do printf $i > \"$1/target\"; done; : > \"$1/marker\""), folder);
    QTest::qWait(500); // lets the event reader take everything; the test clock holds delivery back
    clock.advance(199);
    EXPECT_EQ(batches.size(), 1);
    clock.advance(1);
    ASSERT_EQ(batches.size(), 2);
    EXPECT_EQ(batches[1], (QSet<QString>{folder + QStringLiteral("/target"), folder + QStringLiteral("/marker")}));

    // A window that ends with nothing gathered closes; the next change is out at once again.
    clock.advance(200);
    EXPECT_EQ(batches.size(), 2);
    EXPECT_EQ(clock.pendingCount(), 0);
    writeFile(first, "2");
    ASSERT_TRUE(QTest::qWaitFor([&] { clock.advance(0); return batches.size() == 3; }, kWaitMs));
    EXPECT_EQ(batches[2], QSet<QString>{first});
}

TEST_F(FolderWatcherTest, StartingTwiceKeepsOneWatchPerFolder)
{
    QDir().mkpath(folder + QStringLiteral("/a/b"));
    QDir().mkpath(folder + QStringLiteral("/c"));
    const QList<int> before = inotifyWatchCounts();

    auto watcher = makeWatcher();
    watcher->start();
    watcher->start();
    const QList<int> after = inotifyWatchCounts();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.last(), 4); // the folder, a, a/b and c

    watcher.reset();
    EXPECT_EQ(inotifyWatchCounts(), before);
}

TEST_F(FolderWatcherTest, AFolderMadeAfterStartIsWatchedToo)
{
    auto watcher = makeWatcher();
    watcher->start();

    const QString deeper = folder + QStringLiteral("/sessions/deeper");
    runShell(QStringLiteral("mkdir -p \"$1/sessions/deeper\""), folder);
    ASSERT_TRUE(waitToSee(deeper));

    const QString file = deeper + QStringLiteral("/log.jsonl");
    runShell(QStringLiteral("printf x > \"$1/sessions/deeper/log.jsonl.tmp\" && mv \"$1/sessions/deeper/log.jsonl.tmp\" \"$1/sessions/deeper/log.jsonl\""), folder);
    EXPECT_TRUE(waitToSee(file));
}

// Another program's folder that is not there yet (an agent not installed): nothing is made,
// and the folder is picked up when that program makes it, with what it put in at once.
TEST_F(FolderWatcherTest, AMissingFolderIsNotMadeButWaitedForThroughItsParent)
{
    ASSERT_TRUE(QDir(root() + QStringLiteral("/watched")).removeRecursively());
    const QList<int> before = inotifyWatchCounts();
    auto watcher = makeWatcher();
    watcher->start();
    ASSERT_TRUE(watcher->isStarted());
    QTest::qWait(100);
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/watched")));
    EXPECT_TRUE(seen.isEmpty());

    // A file written beside the folder's parent-to-be is no reason to report anything.
    writeFile(root() + QStringLiteral("/unrelated"), "x");
    QTest::qWait(200);
    EXPECT_TRUE(seen.isEmpty());

    runShell(QStringLiteral("mkdir -p \"$1\" && printf x > \"$1/early.jsonl\""), folder);
    ASSERT_TRUE(waitToSee(folder));
    EXPECT_TRUE(waitToSee(folder + QStringLiteral("/early.jsonl")));

    // Watched itself from now on, below as well; the wait through the parent is over.
    const QString later = folder + QStringLiteral("/2026/12/later.jsonl");
    runShell(QStringLiteral("mkdir -p \"$1/2026/12\" && printf y > \"$1/2026/12/later.jsonl\""), folder);
    EXPECT_TRUE(waitToSee(later));
    const QList<int> after = inotifyWatchCounts();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.last(), 3); // the folder, 2026 and 2026/12
}

TEST_F(FolderWatcherTest, AFolderThatGoesAwayIsWaitedForAgain)
{
    auto watcher = makeWatcher();
    watcher->start();
    runShell(QStringLiteral("rm -r \"$1\""), root() + QStringLiteral("/watched"));
    ASSERT_TRUE(waitToSee(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));

    seen.clear();
    runShell(QStringLiteral("mkdir -p \"$1\" && printf x > \"$1/back.json\""), folder);
    ASSERT_TRUE(waitToSee(folder + QStringLiteral("/back.json")));
    seen.clear();
    writeFile(folder + QStringLiteral("/again.json"), "1");
    EXPECT_TRUE(waitToSee(folder + QStringLiteral("/again.json")));
}

TEST_F(FolderWatcherTest, DestroyingTheWatcherStopsDelivery)
{
    TestClock clock;
    ScopedTestClock installed(clock);
    auto watcher = makeWatcher(0.2);
    watcher->start();
    writeFile(folder + QStringLiteral("/a"), "1");
    ASSERT_TRUE(QTest::qWaitFor([&] { clock.advance(0); return !batches.isEmpty(); }, kWaitMs));

    // Gathered inside the open window, not yet delivered: dropped with the watcher.
    writeFile(folder + QStringLiteral("/b"), "1");
    QTest::qWait(300);
    EXPECT_EQ(clock.pendingCount(), 1);
    watcher.reset();
    EXPECT_EQ(clock.pendingCount(), 0);

    writeFile(folder + QStringLiteral("/c"), "1");
    QTest::qWait(300);
    clock.advance(1000);
    EXPECT_EQ(batches.size(), 1);
    EXPECT_FALSE(seen.contains(folder + QStringLiteral("/b")));
}

TEST_F(FolderWatcherTest, AHandlerMayDropItsOwnWatcher)
{
    std::unique_ptr<FolderWatcher> watcher;
    int calls = 0;
    watcher = std::make_unique<FolderWatcher>(QStringList{folder}, 0.05, [&](const QSet<QString> &) {
        ++calls;
        watcher.reset();
    });
    watcher->start();
    writeFile(folder + QStringLiteral("/a"), "1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, kWaitMs));
    writeFile(folder + QStringLiteral("/b"), "1");
    QTest::qWait(500);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(watcher, nullptr);
}

TEST_F(FolderWatcherTest, AFolderThatCannotBeWatchedIsLoggedAndLeavesItUnstarted)
{
    const QString blocker = QFileInfo(folder).absolutePath() + QStringLiteral("/plain-file");
    QDir().mkpath(QFileInfo(folder).absolutePath());
    writeFile(blocker, "not a folder");
    const QString impossible = blocker + QStringLiteral("/inside");

    QStringList lines;
    setLogToStandardError(false);
    setLogSink([&](const QString &line) { lines.append(line); });
    FolderWatcher watcher({folder, impossible}, 0.2, [](const QSet<QString> &) {});
    watcher.start();
    setLogSink({});
    setLogToStandardError(true);

    EXPECT_FALSE(watcher.isStarted());
    EXPECT_EQ(lines, QStringList{QStringLiteral("Ombrel: could not watch [\"%1\", \"%2\"]").arg(folder, impossible)});
}

} // namespace
