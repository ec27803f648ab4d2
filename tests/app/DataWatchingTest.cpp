/*
 * Checks how changes to files in the data folder reach a model that is already running. Some cases
 * hand paths straight to dataFolderChanged, which tests the routing from a path to the store that
 * owns it without any file events. The others start the real FolderWatcher and pump the event loop
 * until the change arrives. In both, the file must be on disk before the model is told or the loop
 * is pumped, because a reload takes its content from there.
 */
#include "AppModelFixture.h"

#include "store/DataFiles.h"
#include "store/FolderWatcher.h"
#include "store/Json.h"
#include "store/TimerStore.h"
#include "store/TodoStore.h"
#include "store/TrayStore.h"
#include "store/WorkspaceData.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

namespace {

// The %1 is filled by QString::arg, so each test can tell its own item by the title.
const char kTodo[] = R"([{"createdAt":"2025-03-04T09:00:00Z","id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41",)"
                     R"("isDone":false,"title":"%1"}])";
const char kTimer[] = R"([{"duration":300,"id":"6F1C3C1E-8D9B-4D0B-9A43-0E4D4C8B7A11","remaining":120,"title":"%1"}])";

class DataWatchingTest : public AppModelTest
{
protected:
    // The workspace list must be on disk before a test calls makeModel, and the base SetUp must
    // have made the data folder before the list is written. The tests count on A, the first entry,
    // being the workspace a new model opens.
    void SetUp() override
    {
        AppModelTest::SetUp();
        writeFile("workspaces.json", R"([{"id":"A","title":"Personal"},{"id":"B","title":"Work"}])");
    }

    // Writes the file the way another process does: a temporary file renamed into place.
    void writeFromOutside(const QString &relative, const QByteArray &bytes)
    {
        // The folder of a workspace may not exist yet, so it is made first. A failing ASSERT in
        // here ends this helper only; the calling test goes on.
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        ASSERT_TRUE(writeFileAtomically(path(relative), bytes));
    }

    // Lets file events arrive and the watcher's batch window pass, until `done` or 10 s.
    bool pumpUntil(const std::function<bool()> &done)
    {
        // Two clocks are at work: the deadline runs in real time, because file events come from
        // the system, while the batch window runs on the test clock. Each pass moves that clock
        // 250 ms, more than the watcher's latency of 0.2 s, so one pass after an event is enough
        // to close the window.
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            clock.advance(250);
            if (done())
                return true;
        }
        return false;
    }
};

TEST_F(DataWatchingTest, ChangedFilesGoToTheStoresThatOwnThem)
{
    AppModel &m = makeModel();
    WorkspaceData *current = m.space(m.workspace());
    ASSERT_NE(current, nullptr);

    writeFromOutside("timers.json", QString::fromLatin1(kTimer).arg("Tea").toUtf8());
    writeFromOutside("Workspaces/A/todos.json", QString::fromLatin1(kTodo).arg("Call the bank").toUtf8());
    writeFromOutside("Workspaces/B/todos.json", QString::fromLatin1(kTodo).arg("Not loaded").toUtf8());
    // The paths without a store to reload, such as a temporary file, a workspace that is not in
    // the list and an unrelated name, travel in the same batch, so they must neither stop the
    // others nor open a workspace.
    m.dataFolderChanged({path("timers.json"), path("Workspaces/A/todos.json"), path("Workspaces/B/todos.json"),
                         path("Workspaces/A/todos.json.tmp123"), path("workspaces.json"),
                         path("Workspaces/Gone/todos.json"), path("notes.txt")});
    ASSERT_EQ(m.roots().timers().items().size(), 1);
    EXPECT_EQ(m.roots().timers().items().first().title, "Tea");
    ASSERT_EQ(current->todos().items().size(), 1);
    EXPECT_EQ(current->todos().items().first().title, "Call the bank");
    EXPECT_EQ(m.spaces().count("B"), 0u); // a workspace never opened is not read
    EXPECT_EQ(m.spaces().size(), 1u);
}

TEST_F(DataWatchingTest, RootNamesAreRoutedByNameWhereverTheyLie)
{
    AppModel &m = makeModel();
    writeFromOutside("timers.json", QString::fromLatin1(kTimer).arg("Root").toUtf8());
    // A timers.json below a workspace is routed as the root file: the root store reloads.
    m.dataFolderChanged({path("Workspaces/A/timers.json")});
    ASSERT_EQ(m.roots().timers().items().size(), 1);
    EXPECT_EQ(m.roots().timers().items().first().title, "Root");
}

TEST_F(DataWatchingTest, OurOwnSaveComesBackAsAnEventAndChangesNothing)
{
    AppModel &m = makeModel();
    WorkspaceData *current = m.space(m.workspace());
    current->todos().add("Mine");
    current->todos().flush();
    // The spy is made after add and flush, so it counts only what the event causes. The file then
    // holds just what the store holds, and the reload has to notice that and stay silent.
    QSignalSpy spy(&current->todos(), &TodoStore::itemsChanged);
    m.dataFolderChanged({path("Workspaces/A/todos.json")});
    EXPECT_EQ(spy.count(), 0);
    ASSERT_EQ(current->todos().items().size(), 1);
}

TEST_F(DataWatchingTest, TheWatcherIsBuiltOnceOnTheDataFolder)
{
    AppModel &m = makeModel();
    FolderWatcher &w = m.dataWatcher();
    EXPECT_EQ(&w, &m.dataWatcher());
    EXPECT_EQ(w.folders(), QStringList{dataDir()});
    EXPECT_DOUBLE_EQ(w.latency(), 0.2);
    // Asking for the watcher builds it but does not start it. The tests that need events call
    // start themselves.
    EXPECT_FALSE(w.isStarted());
}

TEST_F(DataWatchingTest, AnotherProcessAddingAToDoReachesTheRunningModel)
{
    AppModel &m = makeModel();
    WorkspaceData *current = m.space(m.workspace());
    // The watcher must be running before the command writes, or the change would come before
    // anything listens for it. No path is handed to the model in this test; the event alone has to
    // bring the to-do in.
    m.dataWatcher().start();
    ASSERT_TRUE(m.dataWatcher().isStarted());

    QProcess command;
    command.setEnvironment(childEnvironment(homeDir()));
    command.start(ombrelExecutable(), {"-NotchDataDir", dataDir(), "todo", "add", "Call the bank"});
    ASSERT_TRUE(command.waitForFinished(20000));
    ASSERT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();

    ASSERT_TRUE(pumpUntil([&] { return !current->todos().items().isEmpty(); }));
    EXPECT_EQ(current->todos().items().first().title, "Call the bank");
}

TEST_F(DataWatchingTest, AnOutsideWriteKeepsUnsavedTyping)
{
    AppModel &m = makeModel();
    WorkspaceData *current = m.space(m.workspace());
    m.dataWatcher().start();
    current->note().setText("typed just now");
    writeFromOutside("Workspaces/A/note.json", R"({"text":"from the command","updatedAt":"2025-03-04T09:00:00Z"})");
    // The typed text comes first and the text from disk follows on a new line, so neither side is
    // lost.
    ASSERT_TRUE(pumpUntil([&] { return current->note().text() == "typed just now\nfrom the command"; }))
        << current->note().text().toStdString();
    // The joined text exists only in memory at this point, so a save must still be due.
    EXPECT_TRUE(current->note().hasPendingSave());
}

} // namespace
