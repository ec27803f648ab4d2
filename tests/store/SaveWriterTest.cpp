#include "store/SaveWriter.h"
#include "store/StoredList.h"
#include "store/TodoItem.h"

#include "StuckDisk.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QFileInfo>

#include <mutex>

namespace {

class SaveWriterTest : public DataFolderTest
{
protected:
    bool pumpUntil(const std::function<bool()> &done) { return ::pumpUntil(clock, done); }

    SaveJob job(const QString &file, const QByteArray &bytes) const { return SaveJob{path(file), bytes, std::nullopt, 0}; }
};

// Jobs and tasks run in the order they were handed over, and their outcomes come back on this
// thread in that order; a newer job of a file still waiting its turn takes the older one's place.
TEST_F(SaveWriterTest, SavesRunInTheirOrderAndANewerSaveOfAWaitingFileReplacesIt)
{
    StuckDisk disk;
    disk.letGoAfter(std::chrono::seconds(20));
    std::mutex mutex;
    QStringList written;
    SaveWriter writer([&](const SaveJob &j, const std::optional<QByteArray> &own) {
        const SaveOutcome outcome = disk.write()(j, own);
        std::lock_guard guard(mutex);
        written.append(QFileInfo(j.path).fileName() + '=' + QString::fromUtf8(j.bytes));
        return outcome;
    });
    QStringList told;
    const auto tell = [&told](const QString &what) { return [&told, what](const SaveOutcome &o) { told.append(what + (o.written ? "" : "!")); }; };

    const SaveWriter::Ticket first = writer.submit(job("a.json", "1"), tell("a1"));
    ASSERT_TRUE(pumpUntil([&] { return disk.holding(); }));
    const SaveWriter::Ticket second = writer.submit(job("b.json", "1"), tell("b1"));
    writer.perform([&] {
        std::lock_guard guard(mutex);
        written.append("task");
    }, [&told] { told.append("task"); });
    // b.json waits its turn: this one takes its place, and b1's outcome never comes.
    EXPECT_EQ(writer.submit(job("b.json", "2"), tell("b2")), second);
    // a.json is being written: a newer save of it waits behind.
    const SaveWriter::Ticket again = writer.submit(job("a.json", "2"), tell("a2"));
    EXPECT_NE(again, first);

    disk.letGo();
    ASSERT_TRUE(writer.finish(again));
    EXPECT_EQ(told, (QStringList{"a1", "b2", "task", "a2"}));
    std::lock_guard guard(mutex);
    EXPECT_EQ(written, (QStringList{"a.json=1", "b.json=2", "task", "a.json=2"}));
    EXPECT_EQ(readFile("a.json"), "2");
    EXPECT_EQ(readFile("b.json"), "2");
}

// The quit's deadline bounds every wait for the writer, a save stuck on the disk included, and the
// writer ends by it; the stuck save goes on once the disk answers, its outcome told to no one.
TEST_F(SaveWriterTest, TheQuitsDeadlineBoundsTheWaitAndTheWritersEndWithASaveStuck)
{
    StuckDisk disk;
    disk.letGoAfter(std::chrono::seconds(20));
    bool told = false;
    QElapsedTimer waited;
    {
        SaveWriter writer(disk.write());
        const SaveWriter::Ticket stuck = writer.submit(job("todos.json", "[]"), [&told](const SaveOutcome &) { told = true; });
        ASSERT_TRUE(pumpUntil([&] { return disk.holding(); }));
        waited.start();
        writer.setDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(300));
        EXPECT_FALSE(writer.finish(stuck));
        EXPECT_GE(waited.elapsed(), 250);
        EXPECT_LT(waited.elapsed(), 3000);
    }
    // The writer is gone within its deadline, its thread still stuck.
    EXPECT_LT(waited.elapsed(), 3000);
    EXPECT_TRUE(disk.stuck());
    disk.letGo();
    EXPECT_TRUE(pumpUntil([&] { return disk.todoWrites.load() == 1 && QFile::exists(path("todos.json")); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(told);
}

// Another process writes the file while a save of it waits on the writer: the save writes
// nothing over it, the store takes up what the other process wrote, makes its own change on it
// and saves that, so neither change is lost.
TEST_F(SaveWriterTest, AnotherProcessWritingTheFileWhileASaveWaitsLosesNeitherChange)
{
    writeFile("workspaces.json", R"([{"id":"Personal","title":"Personal"}])");
    const QString folder = path("Workspaces/Personal");
    StuckDisk disk;
    disk.letGoAfter(std::chrono::seconds(20));
    SaveWriter writer(disk.write());
    StoredList<TodoItem> list(SaveContext::app(&writer), QStringLiteral("todos.json"), folder);
    bool foreign = false;
    list.onForeignChange = [&foreign] { foreign = true; };
    TodoItem ours;
    ours.id = QUuid::createUuid();
    ours.title = QStringLiteral("Typed in the panel");
    ours.createdAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    list.append(ours);
    list.saveNow();
    ASSERT_TRUE(pumpUntil([&] { return disk.holding(); }));

    QProcess command;
    command.setEnvironment(childEnvironment(homeDir()));
    command.start(ombrelExecutable(), {"-NotchDataDir", dataDir(), "-NotchDefaultsSuite", "OmbrelTests", "todo", "add", "From the command"});
    ASSERT_TRUE(command.waitForFinished(30000));
    ASSERT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();

    disk.letGo();
    ASSERT_TRUE(pumpUntil([&] { return foreign && !list.hasUnsavedChange() && !list.storedFile().savesHandedOver(); }));
    QString error;
    const auto saved = decodeRecordList<TodoItem>(readFile("Workspaces/Personal/todos.json"), error);
    ASSERT_TRUE(saved.has_value()) << error.toStdString();
    QStringList titles;
    for (const TodoItem &item : *saved)
        titles.append(item.title);
    EXPECT_EQ(titles, (QStringList{"From the command", "Typed in the panel"}));
    EXPECT_EQ(list.items().size(), 2);
}

} // namespace
