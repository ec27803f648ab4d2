// What the context a store is made with decides, whatever thread it is used on: whether a change
// waits for a timer or for the flush, whether the lock is only tried, and whether the app hears
// of an unsaved change and keeps it at quit.
#include "store/DataFiles.h"
#include "store/SaveContext.h"
#include "store/StoredFile.h"
#include "store/TodoStore.h"

#include "LockHolder.h"
#include "RecordTitles.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {

// The three contexts, and what each decides.
struct ContextCase
{
    const char *name;
    SaveContext saving;
    bool debounces;
    bool isApp;
};
const ContextCase contexts[] = {
    {"app", SaveContext::app(nullptr), true, true},
    {"command", SaveContext::command(), true, false},
    {"request", SaveContext::request(), false, false},
};

class SaveContextTest : public DataFolderTest
{
protected:
    QString folder() const { return path(QStringLiteral("Workspaces/Personal")); }
    QString todosPath() const { return folder() + QStringLiteral("/todos.json"); }
};

// On this (the application's) thread, where the clock's timers run, a store of a request on the
// app's writer still starts none: its change is written when the request flushes, and at once.
TEST_F(SaveContextTest, OnlyTheAppAndCommandStoresWaitForTheTimerARequestsWritesWhenFlushed)
{
    for (const ContextCase &c : contexts) {
        SCOPED_TRACE(c.name);
        QDir(folder()).removeRecursively();
        TodoStore store(c.saving, folder());
        store.add(QStringLiteral("Buy milk"));
        EXPECT_TRUE(store.hasPendingSave());
        clock.advance(SaveScheduler::defaultDelayMs);
        EXPECT_EQ(QFileInfo::exists(todosPath()), c.debounces);
        EXPECT_EQ(store.hasPendingSave(), !c.debounces);
        store.flush();
        EXPECT_FALSE(store.hasPendingSave());
        EXPECT_EQ(titles(TodoStore(SaveContext::command(), folder()).items()), QStringList{"Buy milk"});
    }
}

// A change none of the saves could write (a folder stands where the file goes) is the app's to
// tell and to keep at quit only when the store is the app's; a request's or a command's caller
// hears of it in its answer.
TEST_F(SaveContextTest, OnlyTheAppsStoresTellTheAppOfAnUnsavedChangeAndAreKeptAtQuit)
{
    QStringList told;
    StoredFile::setUnsavedReporter([&told](const QString &path, const QString &sentence) {
        if (!sentence.isEmpty())
            told.append(path);
    });
    QDir().mkpath(todosPath());
    for (const ContextCase &c : contexts) {
        SCOPED_TRACE(c.name);
        told.clear();
        TodoStore store(c.saving, folder());
        store.add(QStringLiteral("Typed"));
        store.flush();
        EXPECT_FALSE(store.storedFile().saveError().isEmpty());
        EXPECT_EQ(told, c.isApp ? QStringList{todosPath()} : QStringList{});
        const QList<FileBytes> kept = StoredFile::unsavedInApp();
        ASSERT_EQ(kept.size(), c.isApp ? 1 : 0);
        if (c.isApp) {
            EXPECT_EQ(kept.first().name, todosPath());
            EXPECT_TRUE(kept.first().bytes->contains("Typed"));
        }
    }
    StoredFile::setUnsavedReporter({});
}

// While another process holds the lock, the app's stores only try it and are refused at once
// (its thread answers the person); a command's or a request's wait for it as bounded.
TEST_F(SaveContextTest, TheAppsLockIsOnlyTriedWhileTheOthersWaitForIt)
{
    {
        LockHolder holder(dataDir());
        ASSERT_TRUE(holder.start()) << holder.error().toStdString();
        // Not a measure of speed: a lock that waited would take its whole bound.
        QElapsedTimer trying;
        trying.start();
        const DataFolderLock tried(SaveContext::app(nullptr));
        EXPECT_LT(trying.elapsed(), DataFolderLock::momentMs);
        EXPECT_FALSE(tried.held());
        EXPECT_TRUE(tried.busy());
        EXPECT_EQ(tried.failure(), QStringLiteral("the data folder is in use by process %1 (flock)").arg(holder.pid()));
    }
    for (const SaveContext &saving : {SaveContext::command(), SaveContext::request()}) {
        LockHolder holder(dataDir());
        // Let go by itself a moment after the wait began.
        ASSERT_TRUE(holder.start(0.5)) << holder.error().toStdString();
        const DataFolderLock waited(saving);
        EXPECT_TRUE(waited.held()) << waited.failure().toStdString();
    }
}

} // namespace
