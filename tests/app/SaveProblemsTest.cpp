// The panel's changes while the data folder is locked by another process, on a full disk, past
// the size cap, and with the folder removed under it: what shows is what is kept, a change an
// intent was told failed is never saved later, and the person hears of what could not be saved.
#include "AppModelFixture.h"
#include "LockHolder.h"
#include "NotchRun.h"
#include "SmallDisk.h"
#include "StuckDisk.h"

#include "app/AppIntentModel.h"
#include "intents/Entities.h"
#include "intents/Intents.h"
#include "intents/WritingIntents.h"
#include "platform/Defaults.h"
#include "store/DataFiles.h"
#include "store/FolderWatcher.h"
#include "store/Json.h"
#include "store/NoteStore.h"
#include "store/SaveWriter.h"
#include "store/TextLimits.h"
#include "store/TodoStore.h"
#include "store/UnsavedCopies.h"
#include "store/WorkspaceData.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <QTimer>

#include <algorithm>
#include <optional>
#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace {

QStringList titles(const QList<TodoItem> &items)
{
    QStringList out;
    for (const TodoItem &item : items)
        out.append(item.title);
    return out;
}

class SaveProblemsTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        // As in the app: its saves go to a writer.
        useWriter({});
    }
    void TearDown() override
    {
        setRunningModel({});
        intentModel.reset();
        AppModelTest::TearDown();
        writer.reset();
        small.reset();
    }

    // The model, serving the intents as the app does.
    TodoStore &startApp()
    {
        AppModel &m = makeModel();
        intentModel = std::make_shared<AppIntentModel>(m);
        setRunningModel(intentModel);
        return m.space(m.workspace())->todos();
    }

    bool pumpUntil(const std::function<bool()> &done) { return ::pumpUntil(clock, done); }

    QString toast() const
    {
        const auto &t = model->notices().toast();
        return t ? t->text : QString();
    }

    QStringList onDisk() const
    {
        QString error;
        return titles(decodeRecordList<TodoItem>(readFile(workspaceFile("Personal", "todos.json")), error).value_or(QList<TodoItem>{}));
    }

    // A small file system of its own at the data folder, so that it can be filled.
    bool mountSmallDisk()
    {
        small.emplace(dataDir());
        if (!small->mount())
            return false;
        writeFile("workspaces.json", R"([{"id":"Personal","title":"Personal"}])");
        return true;
    }
    // Fills the disk to its last byte.
    void fillDisk() { ASSERT_TRUE(small->fill()); }
    void freeDisk() { small->free(); }

    NotchResult runCommand(const QStringList &words) const
    {
        QProcess process;
        process.setEnvironment(childEnvironment(homeDir()));
        process.start(ombrelExecutable(), QStringList{"-NotchDataDir", dataDir(), "-NotchDefaultsSuite", "OmbrelTests"} + words);
        NotchResult result;
        if (!process.waitForFinished(30000))
            return result;
        result.status = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Before startApp: the writer the stores hand their saves to.
    void useWriter(SaveWriter::Write write)
    {
        writer.reset();
        writer = std::make_unique<SaveWriter>(std::move(write));
        saveWriter = writer.get();
    }

    // The app on a disk that never answers (it lets go by itself past every bound of the quit,
    // so that a test that hangs ends), with "Typed before the quit" stuck on it; the caller
    // asserts that the disk holds it.
    void startWithAStuckSave(StuckDisk &disk)
    {
        writeFile("workspaces.json", R"([{"id":"Personal","title":"Personal"}])");
        disk.letGoAfter(std::chrono::seconds(40));
        useWriter(disk.write());
        startApp().add("Typed before the quit");
        clock.advance(SaveScheduler::defaultDelayMs);
        static_cast<void>(pumpUntil([&disk] { return disk.holding(); }));
    }

    std::unique_ptr<SaveWriter> writer;
    std::shared_ptr<AppIntentModel> intentModel;
    std::optional<SmallDisk> small;
};

TEST_F(SaveProblemsTest, TheNotchTakesTypedChangesWhileAnotherProcessHoldsTheLockAndSavesThemAfter)
{
    writeFile("workspaces.json", R"([{"id":"Personal","title":"Personal"}])");
    TodoStore &todos = startApp();
    todos.add("Saved before");
    todos.flush();
    ASSERT_EQ(onDisk(), QStringList{"Saved before"});

    LockHolder holder(dataDir());
    ASSERT_TRUE(holder.start()) << holder.error().toStdString();

    // Not a measure of speed: a change that waited for the lock would take the whole bound.
    QElapsedTimer typing;
    typing.start();
    todos.setDraft("Typed while locked");
    todos.commitDraft();
    todos.add("And another");
    const IntentOutcome shown = performIntent("ShowTodosIntent", {}, dataDir());
    EXPECT_LT(typing.elapsed(), DataFolderLock::momentMs);
    EXPECT_EQ(shown.kind, IntentOutcome::Kind::Done);
    EXPECT_TRUE(shown.dialog.contains("Typed while locked")) << shown.dialog.toStdString();
    EXPECT_EQ(titles(todos.items()), (QStringList{"Saved before", "Typed while locked", "And another"}));

    // After a moment the panel says who holds the folder, and that it keeps trying.
    const QString said = QStringLiteral("Couldn't save to-dos yet: the data folder is in use by process %1 (flock). "
                                        "Ombrel keeps trying.")
                             .arg(holder.pid());
    ASSERT_TRUE(pumpUntil([&] { return toast() == said; })) << toast().toStdString();
    EXPECT_EQ(onDisk(), QStringList{"Saved before"});

    holder.release();
    ASSERT_TRUE(pumpUntil([&] { return onDisk().size() == 3 && toast().isEmpty(); }))
        << onDisk().join(", ").toStdString() << toast().toStdString();
    EXPECT_EQ(onDisk(), (QStringList{"Saved before", "Typed while locked", "And another"}));
    EXPECT_TRUE(toast().isEmpty()) << toast().toStdString();
}

TEST_F(SaveProblemsTest, OnAFullDiskTheRefusedIntentIsDroppedAndThePanelsOwnChangeIsKeptAndSaidAndSavedLater)
{
    ASSERT_TRUE(mountSmallDisk());
    TodoStore &todos = startApp();
    todos.add("Before");
    todos.flush();
    ASSERT_EQ(onDisk(), QStringList{"Before"});
    const QString before = itemEntityId(model->workspace(), todos.items().first().id);
    fillDisk();

    const IntentOutcome added = performIntent("AddTodoIntent", {{"text", "From the intent"}}, dataDir());
    EXPECT_EQ(added.kind, IntentOutcome::Kind::Failed);
    EXPECT_EQ(added.message, "Couldn't save todos.json: No space left on device.");
    const IntentOutcome removed = performIntent("RemoveTodoIntent", {{"todo", before}}, dataDir());
    EXPECT_EQ(removed.kind, IntentOutcome::Kind::Failed);
    EXPECT_EQ(removed.message, "Couldn't save todos.json: No space left on device.");
    // What the caller was told failed is not shown either.
    EXPECT_EQ(titles(todos.items()), QStringList{"Before"});
    EXPECT_TRUE(toast().isEmpty()) << toast().toStdString();

    const NotchResult command = runCommand({"todo", "add", "From the command"});
    EXPECT_EQ(command.status, 1) << command;
    EXPECT_TRUE(command.err.contains("No space left on device. Nothing was changed.")) << command;

    todos.add("Typed in the panel");
    todos.flush();
    EXPECT_EQ(titles(todos.items()), (QStringList{"Before", "Typed in the panel"}));
    EXPECT_EQ(toast(), "Couldn't save to-dos: No space left on device. Ombrel keeps trying.");

    freeDisk();
    // The writer's outcome reaches the panel just after the file.
    ASSERT_TRUE(pumpUntil([&] { return onDisk().size() == 2 && toast().isEmpty(); }))
        << onDisk().join(", ").toStdString() << toast().toStdString();
    EXPECT_EQ(onDisk(), (QStringList{"Before", "Typed in the panel"}));
    EXPECT_EQ(titles(todos.items()), (QStringList{"Before", "Typed in the panel"}));
    EXPECT_TRUE(toast().isEmpty()) << toast().toStdString();
}

TEST_F(SaveProblemsTest, AFolderInTheFilesPlaceRefusesTheIntentWithItsReasonAndKeepsThePanelsChange)
{
    writeFile("workspaces.json", R"([{"id":"Personal","title":"Personal"}])");
    TodoStore &todos = startApp();
    todos.add("Before");
    todos.flush();
    const QString file = path(workspaceFile("Personal", "todos.json"));
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));

    const IntentOutcome added = performIntent("AddTodoIntent", {{"text", "From the intent"}}, dataDir());
    EXPECT_EQ(added.kind, IntentOutcome::Kind::Failed);
    EXPECT_TRUE(added.message.startsWith("Couldn't read todos.json: it is not a regular file")
                || added.message.startsWith("Couldn't save todos.json: it is not a regular file"))
        << added.message.toStdString();

    todos.add("Typed in the panel");
    todos.flush();
    EXPECT_FALSE(titles(todos.items()).contains("From the intent"));
    EXPECT_TRUE(titles(todos.items()).contains("Typed in the panel"));
    EXPECT_TRUE(toast().startsWith("Couldn't save to-dos: it is not a regular file")) << toast().toStdString();
    EXPECT_TRUE(toast().endsWith("Ombrel keeps trying.")) << toast().toStdString();

    ASSERT_TRUE(QDir(file).removeRecursively());
    ASSERT_TRUE(pumpUntil([&] { return QFileInfo(file).isFile() && toast().isEmpty(); })) << toast().toStdString();
    EXPECT_EQ(onDisk(), QStringList{"Typed in the panel"});
    EXPECT_TRUE(toast().isEmpty()) << toast().toStdString();
}

TEST_F(SaveProblemsTest, AChangePastTheSizeCapIsTakenBackOnTheSpotAndSaid)
{
    writeFile("workspaces.json", R"([{"id":"Personal","title":"Personal"}])");
    // A note a little under the cap, so that one more change of the most a change may add
    // would pass it.
    const QString big(maxDataFileBytes - maxNoteInputLength / 2, QLatin1Char('n'));
    writeFile(workspaceFile("Personal", "note.json"),
              QByteArray(R"({"text":")") + big.toLatin1() + R"(","updatedAt":"2025-03-04T09:00:00Z"})");
    startApp();
    NoteStore &note = model->space(model->workspace())->note();
    ASSERT_EQ(note.text().size(), big.size());
    const QByteArray onDiskBefore = readFile(workspaceFile("Personal", "note.json"));

    note.append(QString(maxNoteInputLength, QLatin1Char('a')));
    note.flush();
    EXPECT_EQ(note.text().size(), big.size());
    EXPECT_EQ(toast(), "Couldn't save the note: the file would grow past 64 MiB, so the change was taken back.");
    EXPECT_FALSE(note.hasPendingSave());
    EXPECT_EQ(readFile(workspaceFile("Personal", "note.json")), onDiskBefore);
}

TEST_F(SaveProblemsTest, TheDataFolderRemovedWhileTheAppRunsShowsNothingAndIsNotWrittenBack)
{
    writeFile("workspaces.json", R"([{"id":"Personal","title":"Personal"}])");
    TodoStore &todos = startApp();
    todos.add("Old one");
    todos.add("Old two");
    todos.flush();
    model->dataWatcher().start();

    ASSERT_TRUE(QDir(dataDir()).removeRecursively());
    ASSERT_TRUE(pumpUntil([&] { return todos.items().isEmpty(); })) << titles(todos.items()).join(", ").toStdString();
    // Nothing of ours was left to save: nothing remakes the folder.
    for (int i = 0; i < 8; ++i)
        pumpUntil([] { return true; });
    EXPECT_FALSE(QFileInfo::exists(path(workspaceFile("Personal", "todos.json"))));

    todos.add("New after");
    todos.flush();
    EXPECT_EQ(onDisk(), QStringList{"New after"});
}

} // namespace

TEST_F(SaveProblemsTest, ADiskThatDoesNotAnswerHoldsUpNeitherThePanelNorWhatWasTypedAndTheQuitKeepsIt)
{
    writeFile("workspaces.json", R"([{"id":"Personal","title":"Personal"}])");
    StuckDisk disk;
    useWriter(disk.write());
    TodoStore &todos = startApp();

    todos.add("First");
    clock.advance(SaveScheduler::defaultDelayMs);
    ASSERT_TRUE(pumpUntil([&] { return disk.holding(); }));

    // The write is stuck: the app's thread goes on with its events, its reads and its typing.
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(ticked);
    for (const char *title : {"Second", "Third", "Fourth"}) {
        todos.add(title);
        clock.advance(SaveScheduler::defaultDelayMs);
        QCoreApplication::processEvents();
    }
    const IntentOutcome shown = performIntent("ShowTodosIntent", {}, dataDir());
    EXPECT_EQ(shown.kind, IntentOutcome::Kind::Done);
    EXPECT_TRUE(shown.dialog.contains("Fourth")) << shown.dialog.toStdString();
    EXPECT_EQ(titles(todos.items()), (QStringList{"First", "Second", "Third", "Fourth"}));
    EXPECT_TRUE(onDisk().isEmpty());

    // The disk answers while the app quits: what was typed is kept, the three later saves as one.
    std::thread answer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        disk.letGo();
    });
    model->saveBeforeQuit();
    answer.join();
    EXPECT_EQ(onDisk(), (QStringList{"First", "Second", "Third", "Fourth"}));
    EXPECT_EQ(disk.todoWrites.load(), 2);
    EXPECT_TRUE(toast().isEmpty()) << toast().toStdString();
}

// A disk that never answers: the quit waits for it no longer than its bound, then keeps what was
// typed in a copy in the state folder, and the next start names that copy on the panel and in the
// log, once.
TEST_F(SaveProblemsTest, AQuitOnADiskThatNeverAnswersEndsWithinItsBoundAndTheNextStartSaysWhereTheCopyIs)
{
    StuckDisk disk;
    startWithAStuckSave(disk);
    ASSERT_TRUE(disk.holding());
    model->space(model->workspace())->note().setText("A note never saved");

    QElapsedTimer quit;
    quit.start();
    model->saveBeforeQuit();
    EXPECT_LT(quit.elapsed(), DataFolderLock::giveUpMs + AppModel::keepCopiesMs + 2000);
    EXPECT_TRUE(disk.stuck());
    EXPECT_TRUE(onDisk().isEmpty());

    const QStringList copies = UnsavedCopies::untold();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies.first().startsWith(homeDir() + "/.local/state/Tolvane/Unsaved/")) << copies.first().toStdString();
    QFile kept(copies.first() + "/Workspaces/Personal/todos.json");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << kept.fileName().toStdString();
    EXPECT_TRUE(kept.readAll().contains("Typed before the quit"));
    QFile note(copies.first() + "/Workspaces/Personal/note.json");
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_TRUE(note.readAll().contains("A note never saved"));
    EXPECT_FALSE(logLines.filter("before quitting: a copy is kept in " + copies.first()).isEmpty()) << logLines.join('\n').toStdString();

    // The next start: a writer that answers.
    setRunningModel({});
    intentModel.reset();
    model.reset();
    useWriter({});
    startApp();
    const QString said = UnsavedCopies::sentence(copies);
    const auto &alerts = model->notices().alerts();
    EXPECT_TRUE(std::any_of(alerts.cbegin(), alerts.cend(), [&](const Notice &alert) { return alert.text == said; }));
    EXPECT_TRUE(said.contains(copies.first()));
    EXPECT_TRUE(logLines.contains("Ombrel: " + said) || logLines.contains(said)) << logLines.join('\n').toStdString();
    EXPECT_TRUE(pumpUntil([] { return UnsavedCopies::untold().isEmpty(); }));

    // The disk answers at last: the first writer's stuck save goes on, past its use of the disk.
    disk.letGo();
    EXPECT_TRUE(pumpUntil([&] { return disk.todoWrites.load() == 1; }));
}

// Writing intents told that the disk holds them up are still waiting on the writer when the app
// quits on a disk that never answers: the quit's copy holds them with what was typed, and their
// callers hear nothing more.
TEST_F(SaveProblemsTest, WritingIntentsToldTheyWillBeSavedAreInTheQuitsCopyWhenTheDiskNeverAnswers)
{
    StuckDisk disk;
    startWithAStuckSave(disk);
    ASSERT_TRUE(disk.holding());

    WritingIntents writes(dataDir());
    QStringList told;
    for (const QString &title : {QStringLiteral("On the writer"), QStringLiteral("Behind it")}) {
        writes.add([title](IntentData &data) { performCheckedIntent("AddTodoIntent", {{"text", title}}, data); },
                   [&told](const std::optional<QString> &refused) { told.append(refused.value_or("answered")); },
                   false, QStringLiteral("to-do"), [&told](const QString &sentence) { told.append(sentence); });
    }
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 2; }));
    EXPECT_EQ(told, QStringList(2, "The disk isn't answering. The to-do will be saved when it does."));

    writes.holdAtQuit();
    model->saveBeforeQuit([&writes] { writes.makeRestAtQuit(); });
    EXPECT_TRUE(disk.stuck());
    EXPECT_TRUE(onDisk().isEmpty());
    EXPECT_EQ(told.size(), 2) << told.join('|').toStdString();

    const QStringList copies = UnsavedCopies::untold();
    ASSERT_EQ(copies.size(), 1);
    QFile copy(copies.first() + "/Workspaces/Personal/todos.json");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << copy.fileName().toStdString();
    QString error;
    const auto kept = decodeRecordList<TodoItem>(copy.readAll(), error);
    ASSERT_TRUE(kept) << error.toStdString();
    EXPECT_EQ(titles(*kept), (QStringList{"Typed before the quit", "On the writer", "Behind it"}));
}

// Closing the panel or the window saves everything (saveAll), as switching saves the workspace
// left and deleting one sends it to the Trash with what was typed in it last.
TEST_F(SaveProblemsTest, ClosingThePanelSwitchingAndDeletingWorkspacesOnAStuckDiskWaitForNoneAndKeepWhatWasTyped)
{
    writeFile("workspaces.json", R"([{"id":"A","title":"Personal"},{"id":"B","title":"Work"},{"id":"C","title":"Club"}])");
    Defaults::standard().setString("workspace", "A");
    StuckDisk disk;
    useWriter(disk.write());
    startApp();
    AppModel &m = *model;
    const QList<Workspace> listed = m.workspaces();
    const auto noteIn = [](const QString &folder) {
        QFile file(folder + "/note.json");
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object().value("text").toString()
                                              : QString();
    };

    m.space(listed.at(0))->note().setText("groceries");
    m.space(listed.at(0))->todos().setDraft("Call the bank");
    // Were the app's thread to wait for the disk, each step would return only once the disk
    // lets go by itself.
    disk.letGoAfter(std::chrono::seconds(8));
    m.saveAll();
    ASSERT_TRUE(pumpUntil([&] { return disk.holding(); }));
    m.space(listed.at(1))->note().setText("kept in the Trash");
    m.switchWorkspace(listed.at(1));
    EXPECT_EQ(m.workspace().id, "B");
    m.workspaceEditor().deleteWorkspace(listed.at(1));
    EXPECT_TRUE(disk.stuck());
    EXPECT_EQ(m.workspace().id, "A");
    EXPECT_FALSE(exists("Workspaces/A/note.json"));

    disk.letGo();
    // What was typed in the workspace left is saved, and the one deleted goes to the Trash with
    // its note, never written back after.
    ASSERT_TRUE(pumpUntil([&] { return noteIn(path("Workspaces/A")) == "groceries"; }));
    const QString trashed = homeDir() + "/.local/share/Trash/files/B";
    ASSERT_TRUE(pumpUntil([&] { return noteIn(trashed) == "kept in the Trash"; }));
    QString error;
    EXPECT_EQ(titles(decodeRecordList<TodoItem>(readFile("Workspaces/A/todos.json"), error).value_or(QList<TodoItem>{})),
              QStringList{"Call the bank"});
    QCoreApplication::processEvents();
    EXPECT_FALSE(exists("Workspaces/B"));
    EXPECT_TRUE(toast().isEmpty()) << toast().toStdString();
}

TEST_F(SaveProblemsTest, AQuitWhileAnotherProcessHoldsTheLockKeepsTheChangeOnceItIsLetGo)
{
    writeFile("workspaces.json", R"([{"id":"Personal","title":"Personal"}])");
    TodoStore &todos = startApp();
    LockHolder holder(dataDir());
    ASSERT_TRUE(holder.start(1.5)) << holder.error().toStdString();

    todos.add("Typed before the quit");
    clock.advance(SaveScheduler::defaultDelayMs);
    QCoreApplication::processEvents();
    model->saveBeforeQuit();
    EXPECT_EQ(onDisk(), QStringList{"Typed before the quit"});
}

TEST_F(SaveProblemsTest, WorkspaceEditsWhileAnotherProcessHoldsTheLockStayShownAndAreSavedOnceItIsFree)
{
    writeFile("workspaces.json", R"([{"id":"Personal","title":"Personal"}])");
    startApp();
    const QByteArray before = readFile("workspaces.json");
    LockHolder holder(dataDir());
    ASSERT_TRUE(holder.start()) << holder.error().toStdString();

    model->workspaceEditor().createWorkspace("Work");
    model->workspaceEditor().renameWorkspace("Personal", "Home");
    QStringList shown;
    for (const Workspace &workspace : model->workspaces())
        shown << workspace.title;
    EXPECT_EQ(shown, (QStringList{"Home", "Work"}));

    const QString said = QStringLiteral("Couldn't save the workspaces yet: the data folder is in use by process %1 (flock). "
                                        "Ombrel keeps trying.")
                             .arg(holder.pid());
    ASSERT_TRUE(pumpUntil([&] { return toast() == said; })) << toast().toStdString();
    EXPECT_EQ(readFile("workspaces.json"), before);

    holder.release();
    ASSERT_TRUE(pumpUntil([&] { return loadWorkspaceList(SaveContext::command(), dataDir()).size() == 2 && toast().isEmpty(); }))
        << toast().toStdString();
    const QList<Workspace> saved = loadWorkspaceList(SaveContext::command(), dataDir());
    EXPECT_EQ(saved.at(0).title, "Home");
    EXPECT_EQ(saved.at(1).title, "Work");
}

// A first start: no data folder yet. The list of workspaces the app makes is written by its
// writer, not on its own thread (where a stuck disk would hold the panel), nor does a read of the
// list by an intent write one; every folder made is the owner's alone under the usual umask.
TEST_F(SaveProblemsTest, AFirstStartWritesTheWorkspaceListOnTheWriterAndMakesFoldersForTheOwnerAlone)
{
    ASSERT_TRUE(QDir(dataDir()).removeRecursively());
    const mode_t umaskBefore = ::umask(022);
    const std::thread::id appThread = std::this_thread::get_id();
    std::mutex mutex;
    struct Write
    {
        QString file;
        bool offTheAppsThread = false;
        bool written = false;
    };
    QList<Write> writes;
    useWriter([&](const SaveJob &job, const std::optional<QByteArray> &own) {
        const SaveOutcome outcome = writeSaveJob(job, own, true);
        const std::lock_guard guard(mutex);
        writes.append({QFileInfo(job.path).fileName(), std::this_thread::get_id() != appThread, outcome.written});
        return outcome;
    });
    TodoStore &todos = startApp();
    // Once written, not merely begun: the file is removed next.
    const auto listWritten = [&] {
        const std::lock_guard guard(mutex);
        return std::any_of(writes.cbegin(), writes.cend(),
                           [](const Write &write) { return write.file == "workspaces.json" && write.written; });
    };
    ASSERT_TRUE(pumpUntil(listWritten));
    EXPECT_EQ(loadWorkspaceList(SaveContext::command(), dataDir()).first().id, "Personal");
    // Whatever the start handed over is written before the file goes.
    bool idle = false;
    writer->perform([] {}, [&idle] { idle = true; });
    ASSERT_TRUE(pumpUntil([&idle] { return idle; }));

    // Gone again: an intent that reads the list in the app leaves its saving to the app.
    ASSERT_TRUE(QFile::remove(path("workspaces.json")));
    const IntentOutcome shown = performIntent("ShowTodosIntent", {}, dataDir());
    EXPECT_EQ(shown.kind, IntentOutcome::Kind::Done);
    EXPECT_FALSE(exists("workspaces.json"));

    todos.add("First");
    todos.flush();
    ::umask(umaskBefore);
    {
        const std::lock_guard guard(mutex);
        for (const Write &write : std::as_const(writes))
            EXPECT_TRUE(write.offTheAppsThread) << write.file.toStdString();
    }
    for (const QString &folder : {dataDir(), path("Workspaces"), path("Workspaces/Personal")})
        EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                                        | QFile::WriteOther | QFile::ExeOther),
                  QFile::Permissions())
            << folder.toStdString();
    for (const QString &line : std::as_const(logLines))
        EXPECT_FALSE(line.contains("could not save")) << line.toStdString();
}
