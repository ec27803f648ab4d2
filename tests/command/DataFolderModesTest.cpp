#include "NotchRun.h"

#include "store/DataFiles.h"
#include "store/TodoItem.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/stat.h>

namespace {

class DataFolderModesTest : public NotchCommandTest
{
protected:
    // The command started under umask 000, on `folder` as its data folder.
    NotchResult runUnderOpenUmask(const QString &folder, const QStringList &words) const
    {
        const QStringList arguments{QStringLiteral("-NotchDataDir"), folder, QStringLiteral("-NotchDefaultsSuite"),
                                    QStringLiteral("OmbrelTests")};
        return runRaw(arguments + words, {},
                      {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("umask 000; exec \"$0\" \"$@\"")});
    }

    static mode_t modeOf(const QString &path)
    {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
    }
};

TEST_F(DataFolderModesTest, UnderAnOpenUmaskTheFoldersAreTheOwnersAloneAndSoAreTheFiles)
{
    const QString folder = homeDir() + QStringLiteral("/fresh/notes");
    ASSERT_EQ(runUnderOpenUmask(folder, {"todo", "add", "Buy milk"}).status, 0);
    ASSERT_EQ(runUnderOpenUmask(folder, {"note", "set", "Typed"}).status, 0);

    EXPECT_EQ(modeOf(homeDir() + QStringLiteral("/fresh")), 0700u);
    EXPECT_EQ(modeOf(folder), 0700u);
    int files = 0;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString entry = walk.next();
        const bool isFolder = QFileInfo(entry).isDir();
        files += isFolder ? 0 : 1;
        EXPECT_EQ(modeOf(entry), isFolder ? 0700u : 0600u) << entry.toStdString();
    }
    // workspaces.json, todos.json and note.json at least.
    EXPECT_GE(files, 3);
}

// A link in a data file's place, as another user could leave in a folder open to them: the save
// replaces the link with the file and never writes where it points; the log says so.
TEST_F(DataFolderModesTest, ASaveReplacesALinkAtADataFileAndNeverWritesThroughIt)
{
    ASSERT_EQ(run({"todo", "add", "First"}).status, 0);
    const QString todos = path(workspaceFile("Personal", "todos.json"));
    const QString elsewhere = homeDir() + QStringLiteral("/elsewhere.json");
    ASSERT_TRUE(QFile::rename(todos, elsewhere));
    const QByteArray theirs = [&] {
        QFile file(elsewhere);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_TRUE(QFile::link(elsewhere, todos));

    const NotchResult added = run({"todo", "add", "Second"});
    EXPECT_EQ(added.status, 0) << added;
    EXPECT_TRUE(added.err.contains(QStringLiteral("%1 was a link to %2: the save put the file itself in its place").arg(todos, elsewhere)))
        << added;
    EXPECT_FALSE(QFileInfo(todos).isSymLink());
    EXPECT_EQ(modeOf(todos), 0600u);
    QFile left(elsewhere);
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    EXPECT_EQ(left.readAll(), theirs);
    const auto items = readList<TodoItem>(workspaceFile("Personal", "todos.json"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).title, "First");
    EXPECT_EQ(items.at(1).title, "Second");
}

// flock(1) takes the lock and ends; the command it started left a child behind that holds the
// lock through the descriptor it inherited. That child is named, not the process that ended.
TEST_F(DataFolderModesTest, TheLocksHolderIsTheProcessThatHoldsItNowThroughAnInheritedDescriptor)
{
    QProcess taker;
    taker.start(QStringLiteral("flock"), {dataDir(), QStringLiteral("sh"), QStringLiteral("-c"),
                                          QStringLiteral("sleep 60 >/dev/null 2>&1 & echo $! $PPID")});
    ASSERT_TRUE(taker.waitForFinished(10000));
    const QList<QByteArray> pids = taker.readAllStandardOutput().trimmed().split(' ');
    ASSERT_EQ(pids.size(), 2);
    const qint64 child = pids.at(0).toLongLong();
    const qint64 flock = pids.at(1).toLongLong();
    ASSERT_GT(child, 0);
    const QString expected = QStringLiteral("process %1 (sleep), which inherited the lock from process %2").arg(child).arg(flock);
    EXPECT_EQ(DataFolderLock::holder(dataDir()), expected);
    ::kill(pid_t(child), SIGKILL);
}

} // namespace
