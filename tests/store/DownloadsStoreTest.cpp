/*
 * Checks the list of recent downloads against a real folder and real file events, with the store's
 * delay running on the test clock. A change on disk reaches the store through the event loop and
 * starts a wait of 400 ms, after which the folder is scanned again and itemsChanged goes out if
 * the list differs. Tests therefore wait for the event first and move the clock afterwards; moving
 * it earlier would find nothing to fire.
 */
#include "store/DownloadsStore.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

class DownloadsStoreTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        m_folder = homeDir() + QStringLiteral("/dl");
        QDir().mkpath(m_folder);
        // Set before a test builds its store, so that folder() is this one and not Downloads in
        // the home folder.
        setLaunchArguments({QStringLiteral("-NotchDownloadsDir"), m_folder});
    }

    QString entry(const QString &name) const { return m_folder + QLatin1Char('/') + name; }

    // Files arrive one after the other, each with a later arrival date than the one before
    // (file times tick coarsely, so wait until the date moved on).
    void arrive(const QString &name)
    {
        QFile f(entry(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        for (int i = 0; i < 1000 && DownloadsStore::addedDate(QFileInfo(entry(name))) <= m_last; ++i) {
            QThread::msleep(2);
            QFile::setPermissions(entry(name), QFile::permissions(entry(name))); // touches the status time
        }
        // Remembered across calls, so the next file has to get a later date than this one.
        m_last = DownloadsStore::addedDate(QFileInfo(entry(name)));
    }

    QStringList names(const DownloadsStore &store) const
    {
        QStringList list;
        for (const auto &download : store.items())
            list.append(QFileInfo(download.url.toLocalFile()).fileName());
        return list;
    }

    // Waits until a file event reached the store (its rescan is then waiting on the clock).
    bool eventArrived() { return QTest::qWaitFor([&] { return clock.pendingCount() > 0; }, 5000); }

    QString m_folder;
    QDateTime m_last;
};

TEST_F(DownloadsStoreTest, ListsTheTenNewestWithoutHiddenOrPartialEntries)
{
    for (int i = 1; i <= 25; ++i)
        arrive(QStringLiteral("file%1.zip").arg(i, 2, 10, QLatin1Char('0')));
    arrive(QStringLiteral("movie.CRDOWNLOAD"));
    arrive(QStringLiteral("song.part"));
    arrive(QStringLiteral(".hidden"));
    // Made without arrive(), yet surely newer than file25.zip: the three skipped files before it
    // each moved the date on.
    QDir().mkpath(entry(QStringLiteral("folder")));

    DownloadsStore store;
    EXPECT_EQ(store.folder(), QUrl::fromLocalFile(m_folder));
    EXPECT_TRUE(store.items().isEmpty()); // nothing before watching starts
    store.rescan();
    // The limit of ten counts folders too: this one and the nine files from 25 down to 17. The
    // skipped entries are newer than those files but take up no place.
    QStringList expected{QStringLiteral("folder")};
    for (int i = 25; i >= 17; --i)
        expected.append(QStringLiteral("file%1.zip").arg(i, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(names(store), expected);
    for (const auto &download : store.items())
        EXPECT_EQ(download.id(), download.url.path());

    // Attached after the first scan, so that it counts the second one alone.
    QSignalSpy changes(&store, &DownloadsStore::itemsChanged);
    store.rescan();
    EXPECT_EQ(changes.count(), 0); // an equal list notifies nobody
}

TEST_F(DownloadsStoreTest, WithoutTheSettingItListsTheDownloadsFolder)
{
    setLaunchArguments({});
    DownloadsStore store;
    EXPECT_EQ(store.folder(), QUrl::fromLocalFile(homeDir() + QStringLiteral("/Downloads")));
}

TEST_F(DownloadsStoreTest, AFinishedDownloadIsListedOnceTheChangesSettle)
{
    arrive(QStringLiteral("old.pdf"));
    arrive(QStringLiteral("big.iso.crdownload"));
    DownloadsStore store;
    store.startWatching();
    ASSERT_TRUE(store.isWatching());
    EXPECT_EQ(names(store), QStringList{QStringLiteral("old.pdf")});
    QSignalSpy changes(&store, &DownloadsStore::itemsChanged);

    ASSERT_TRUE(QFile::rename(entry(QStringLiteral("big.iso.crdownload")), entry(QStringLiteral("big.iso"))));
    ASSERT_TRUE(eventArrived());
    // One millisecond short of the delay. The next step completes 400 ms and has to bring the
    // single notification.
    clock.advance(399);
    EXPECT_EQ(changes.count(), 0);
    clock.advance(1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(names(store), (QStringList{QStringLiteral("big.iso"), QStringLiteral("old.pdf")}));
}

TEST_F(DownloadsStoreTest, ABurstOfChangesCostsOneRescanAfterTheLast)
{
    DownloadsStore store;
    store.startWatching();
    QSignalSpy changes(&store, &DownloadsStore::itemsChanged);
    for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
        arrive(QString::fromLatin1(name));
        ASSERT_TRUE(eventArrived());
        // From the second file on, eventArrived() returns at once, because the wait begun by the
        // file before is still pending. This pause is what lets the new event in.
        QTest::qWait(100); // every event of this file has come in
        // Each file restarts the wait, so 900 ms pass in three steps of 300 without a scan. The
        // last 300 and the 100 after the loop make up the 400.
        clock.advance(300);
        EXPECT_EQ(changes.count(), 0) << name;
    }
    clock.advance(100);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(store.items().size(), 3);
}

TEST_F(DownloadsStoreTest, ChangesInsideASubfolderCauseNoRescan)
{
    QDir().mkpath(entry(QStringLiteral("project")));
    DownloadsStore store;
    store.startWatching();
    QFile inner(entry(QStringLiteral("project/notes.txt")));
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.write("x");
    inner.close();
    // There is no event to wait for, so a wrong one gets 200 ms of real time to show up as a
    // pending scan.
    QTest::qWait(200);
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_EQ(names(store), QStringList{QStringLiteral("project")});
}

TEST_F(DownloadsStoreTest, AMissingFolderIsListedEmptyAndWatchedOnceItExists)
{
    QDir(m_folder).removeRecursively();
    DownloadsStore store;
    store.startWatching();
    EXPECT_FALSE(store.isWatching());
    EXPECT_TRUE(store.items().isEmpty());

    QDir().mkpath(m_folder);
    arrive(QStringLiteral("first.txt"));
    // The second call is what picks up the new folder here. It also lists the content at once,
    // without the clock being moved.
    store.startWatching();
    EXPECT_TRUE(store.isWatching());
    EXPECT_EQ(names(store), QStringList{QStringLiteral("first.txt")});
}

} // namespace
