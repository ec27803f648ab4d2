/*
 * Changes files in a temporary folder and checks which paths FileEvents reports. Reports need a
 * running event loop, so a test makes its change first and then waits: watch() adds the delivered
 * paths to seen, and waitFor() runs the loop until the wanted one is there. As seen only grows, it
 * has to be cleared before the same path is expected a second time.
 */
#include "platform/FileEvents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FileEventsTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    QString path(const QString &relative) const { return m_root.filePath(relative); }

    // The file closes when f goes out of scope, so the write is complete before the caller starts
    // to wait.
    static void write(const QString &file, const QByteArray &bytes = "x")
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        f.write(bytes);
    }

    // The lambda keeps a pointer to the fixture, so the FileEvents passed in must not outlive it;
    // the tests keep theirs as locals.
    void watch(FileEvents &events)
    {
        QObject::connect(&events, &FileEvents::pathsChanged, [this](const QSet<QString> &paths) {
            ++deliveries;
            seen += paths;
        });
    }

    // Returns as soon as the path is seen; the 5000 ms are spent only when it does not come.
    bool waitFor(const QString &p) { return QTest::qWaitFor([&] { return seen.contains(p); }, 5000); }

    QTemporaryDir m_root;
    QSet<QString> seen;
    // Counts signals, not paths, so even an empty set would show.
    int deliveries = 0;
};

TEST_F(FileEventsTest, ReportsFilesOfTheFolderButNotOfItsSubfolders)
{
    QDir().mkpath(path(QStringLiteral("sub")));
    FileEvents events({m_root.path()}, false);
    watch(events);
    QString error;
    ASSERT_TRUE(events.start(&error)) << error.toStdString();
    EXPECT_TRUE(events.start()); // a second start keeps the one watch

    // Written before a.txt on purpose: once a.txt has been reported, a report for the earlier
    // inner.txt would be expected to have come too, so its absence means something without a fixed
    // wait.
    write(path(QStringLiteral("sub/inner.txt")));
    write(path(QStringLiteral("a.txt")));
    ASSERT_TRUE(waitFor(path(QStringLiteral("a.txt"))));
    EXPECT_FALSE(seen.contains(path(QStringLiteral("sub/inner.txt"))));

    // Replaced by rename, as atomic writers do: the final name is reported.
    seen.clear();
    write(path(QStringLiteral("b.tmp")));
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("b.tmp")), path(QStringLiteral("b.json"))));
    ASSERT_TRUE(waitFor(path(QStringLiteral("b.json"))));

    seen.clear();
    // The path is reported although nothing exists there any more, so a receiver has to check
    // whether the file is still there.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("a.txt"))));
    EXPECT_TRUE(waitFor(path(QStringLiteral("a.txt"))));
}

TEST_F(FileEventsTest, RecursiveWatchFollowsNewFolders)
{
    QDir().mkpath(path(QStringLiteral("old/deep")));
    FileEvents events({m_root.path()}, true);
    watch(events);
    ASSERT_TRUE(events.start());

    write(path(QStringLiteral("old/deep/one.json")));
    ASSERT_TRUE(waitFor(path(QStringLiteral("old/deep/one.json"))));

    // A folder made after start, with a file in it at once: the file is reported even when it
    // was written before the new folder's watch was in place.
    QDir().mkpath(path(QStringLiteral("new/inner")));
    write(path(QStringLiteral("new/inner/two.json")));
    ASSERT_TRUE(waitFor(path(QStringLiteral("new/inner/two.json"))));
    // The first report may come from a look through the new folder. Writing once more after the
    // clear shows that the folder itself is being watched.
    seen.clear();
    write(path(QStringLiteral("new/inner/two.json")), "again");
    ASSERT_TRUE(waitFor(path(QStringLiteral("new/inner/two.json"))));

    // A folder renamed inside the tree is watched under its new name.
    ASSERT_TRUE(QDir().rename(path(QStringLiteral("old")), path(QStringLiteral("moved"))));
    // The next write waits until the rename has been reported, so that the new name can be in use
    // by then.
    ASSERT_TRUE(waitFor(path(QStringLiteral("moved"))));
    seen.clear();
    write(path(QStringLiteral("moved/deep/three.json")));
    ASSERT_TRUE(waitFor(path(QStringLiteral("moved/deep/three.json"))));
    EXPECT_FALSE(seen.contains(path(QStringLiteral("old/deep/three.json"))));
}

TEST_F(FileEventsTest, OneReadIsOneDeliveryWithoutDuplicates)
{
    FileEvents events({m_root.path()}, false);
    QList<QSet<QString>> batches;
    QObject::connect(&events, &FileEvents::pathsChanged, [&](const QSet<QString> &paths) { batches.append(paths); });
    ASSERT_TRUE(events.start());
    // The loop never returns to the event loop, so the events of all five writes can pile up and
    // be read together. The first batch must then name just the one file.
    for (int i = 0; i < 5; ++i)
        write(path(QStringLiteral("same.txt")), QByteArray::number(i));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batches.isEmpty(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(batches.first(), QSet<QString>{path(QStringLiteral("same.txt"))});
}

TEST_F(FileEventsTest, StartFailsForAMissingFolderAndStopEndsDelivery)
{
    // One missing folder makes the whole start fail, even though the other one exists, and the
    // error names the folder at fault.
    FileEvents missing({path(QStringLiteral("nope")), m_root.path()}, true);
    QString error;
    EXPECT_FALSE(missing.start(&error));
    EXPECT_FALSE(missing.isRunning());
    EXPECT_TRUE(error.contains(path(QStringLiteral("nope")))) << error.toStdString();

    FileEvents events({m_root.path()}, false);
    watch(events);
    ASSERT_TRUE(events.start());
    events.stop();
    EXPECT_FALSE(events.isRunning());
    write(path(QStringLiteral("late.txt")));
    // That nothing comes can only be checked by waiting a fixed time. qWait keeps the event loop
    // running, so a late delivery would still be counted.
    QTest::qWait(200);
    EXPECT_EQ(deliveries, 0);
}

} // namespace
