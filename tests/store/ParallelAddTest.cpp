/*
 * Starts real processes that add records to one data folder at the same time and checks that none
 * is lost. The first test uses fifty copies of a small adding tool. The others pair the
 * command-line program with a long-running app-side process, which takes changes as lines on its
 * standard input and answers each on its standard output. A table describes how every store is
 * written by both sides, and one helper runs a scenario over that table and compares the files
 * with the expected titles.
 */
#include "store/CountdownStore.h"
#include "store/NoteStore.h"
#include "store/ReminderStore.h"
#include "store/RoutineStore.h"
#include "store/TimerStore.h"
#include "store/TodoStore.h"
#include "store/TrayStore.h"

#include "RecordTitles.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Adds nothing to its base; it gives the test a suite name of its own.
class ParallelAddTest : public DataFolderTest
{
};

TEST_F(ParallelAddTest, FiftyProcessesAddingAtOnceLoseNoToDo)
{
    constexpr int count = 50;
    std::vector<std::unique_ptr<QProcess>> processes;
    // All fifty are started before the first is waited for, so their writes overlap. The vector
    // keeps them alive meanwhile, since destroying a running QProcess kills it.
    for (int i = 0; i < count; ++i) {
        auto process = std::make_unique<QProcess>();
        process->setEnvironment(childEnvironment(homeDir()));
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/store_add_tool"),
                       {dataDir(), QStringLiteral("to-do %1").arg(i)});
        processes.push_back(std::move(process));
    }
    for (auto &process : processes) {
        ASSERT_TRUE(process->waitForFinished(60000)) << process->errorString().toStdString();
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
    }

    // A store opened after the last process has ended shows what is really in the file.
    const TodoStore todos(SaveContext::command(), path(QStringLiteral("Workspaces/Personal")));
    QStringList titles;
    for (const TodoItem &item : todos.items())
        titles.append(item.title);
    // The processes finish in no fixed order, so both lists are sorted. The sort is by text, with
    // "to-do 10" before "to-do 2", which is harmless as both sides use it.
    titles.sort();
    QStringList expected;
    for (int i = 0; i < count; ++i)
        expected.append(QStringLiteral("to-do %1").arg(i));
    expected.sort();
    EXPECT_EQ(titles, expected);
    // Fifty processes at once must leave one entry for the workspace, not one per process.
    EXPECT_EQ(readFile(QStringLiteral("workspaces.json")),
              QByteArray("[\n    {\n        \"id\": \"Personal\",\n        \"title\": \"Personal\"\n    }\n]\n"));
    EXPECT_TRUE(logLines.isEmpty());
}

} // namespace

namespace {

// Every store that both the app and the `notch` command write: how the command adds a titled
// record, the ways the app adds one, and the titles found in the files afterwards.
struct SharedStore
{
    // Labels the trace of a failing run; "tray" is also what title() compares against.
    const char *name;
    // The store's word on the app side's lines.
    const char *tag;
    // The words that follow the data folder option on the command line.
    std::function<QStringList(const QString &title)> commandWords;
    // Sent to the app side as the second field of a line. A store without "intent" here takes no
    // part in the test limited to that way.
    QStringList appWays;
    // Opens a new store on the data folder, so the titles come from the file and not from a
    // process's memory.
    std::function<QStringList(const QString &dataFolder)> titles;
};

// Folder for the stores that belong to a workspace. Timers and the tray lie in the data folder
// itself and do not use it.
QString personal(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/Workspaces/Personal");
}

const QList<SharedStore> &sharedStores()
{
    // Built at the first call and kept, so the returned reference stays valid. Dates and durations
    // are the same for every record of a store, as the comparison looks at titles alone.
    static const QList<SharedStore> stores{
        {"to-dos", "todo", [](const QString &t) { return QStringList{"todo", "add", t}; }, {"intent", "panel"},
         [](const QString &d) { return titles(TodoStore(SaveContext::command(), personal(d)).items()); }},
        {"note", "note", [](const QString &t) { return QStringList{"note", "append", t}; }, {"intent", "panel"},
         [](const QString &d) {
             const QString text = NoteStore(SaveContext::command(), personal(d)).text();
             // Splitting an empty text would give one empty string, which would count as a title.
             return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
         }},
        {"routines", "routine", [](const QString &t) { return QStringList{"routine", "add", "2", t}; }, {"intent", "panel"},
         [](const QString &d) { return titles(RoutineStore(SaveContext::command(), personal(d)).list().items()); }},
        {"reminders", "reminder", [](const QString &t) { return QStringList{"reminder", "add", "2030-01-01 09:00", t}; },
         {"intent", "panel"}, [](const QString &d) { return titles(ReminderStore(SaveContext::command(), personal(d)).list().items()); }},
        {"countdowns", "countdown", [](const QString &t) { return QStringList{"countdown", "add", "2030-01-01", t}; }, {"panel"},
         [](const QString &d) { return titles(CountdownStore(SaveContext::command(), personal(d)).list().items()); }},
        {"timers", "timer", [](const QString &t) { return QStringList{"timer", "add", "25", t}; }, {"intent", "panel"},
         [](const QString &d) { return titles(TimerStore(SaveContext::command(), d).list().items()); }},
        {"tray", "tray", [](const QString &t) { return QStringList{"tray", "add", t}; }, {"panel"},
         [](const QString &d) {
             // The tray has no titles; its items are compared by path.
             QStringList paths;
             const TrayStore tray(SaveContext::command(), d);
             for (const TrayItem &item : tray.items())
                 paths.append(item.path);
             return paths;
         }},
    };
    return stores;
}

// The app's side: one process that holds the stores loaded and takes one change per line.
class AppSide
{
public:
    AppSide(const QString &home, const QString &dataFolder)
    {
        m_process.setEnvironment(childEnvironment(home));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/app_side_tool"), {dataFolder});
    }
    // Closing the write channel gives the tool the end of its input. It then has 30 seconds to
    // finish before it is killed.
    ~AppSide()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
    }
    // Takes the first line the tool prints, so it must be called before any answer to a change is
    // read.
    bool ready() { return answer() == "ready"; }
    void send(const QString &store, const QString &way, const QString &title)
    {
        // The fields are split by tabs and the change ends at the newline, so a title may contain
        // neither. The call does not wait for the outcome; answer() does.
        m_process.write((store + QLatin1Char('\t') + way + QLatin1Char('\t') + title + QLatin1Char('\n')).toUtf8());
    }
    QByteArray answer()
    {
        // Looks for a buffered line before waiting, since several answers can arrive in one read
        // and a wait would then stall. A timeout or an ended process gives "no answer", which
        // equals neither "ready" nor "ok" and so fails the caller's check.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(60000))
                return "no answer";
        }
        return m_process.readLine().trimmed();
    }

private:
    QProcess m_process;
};

class AppAndCommandTest : public DataFolderTest
{
protected:
    // Returns without waiting, so several commands can run at once. The caller owns the process
    // and has to keep it until it has finished.
    std::unique_ptr<QProcess> startCommand(const QStringList &words)
    {
        auto process = std::make_unique<QProcess>();
        process->setEnvironment(childEnvironment(homeDir()));
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(ombrelExecutable(), QStringList{"-NotchDataDir", dataDir()} + words);
        return process;
    }
    // A tray item is a file: each title names one in the home folder.
    QString title(const SharedStore &store, const QString &text)
    {
        if (QLatin1String(store.name) != QLatin1String("tray"))
            return text;
        const QString file = homeDir() + QLatin1Char('/') + text;
        // Opening for writing creates an empty file; the temporary closes it at once.
        QFile(file).open(QIODevice::WriteOnly);
        return file;
    }
    // Runs `round` once for each store and each way the app adds to it (or only `onlyWay`), on
    // an empty data folder with the app's side running; then the store's file must hold exactly
    // the expected titles.
    template<class Round>
    void eachStoreAndWay(Round round, const QString &onlyWay = {})
    {
        for (const SharedStore &store : sharedStores()) {
            for (const QString &way : store.appWays) {
                if (!onlyWay.isEmpty() && way != onlyWay)
                    continue;
                SCOPED_TRACE((QString::fromLatin1(store.name) + QLatin1Char(' ') + way).toStdString());
                // Records of the run before must not be counted in this one.
                QDir(dataDir()).removeRecursively();
                QDir().mkpath(path("Workspaces/Personal"));
                QStringList expected;
                {
                    // The inner block ends the app side before the files are read, so nothing is
                    // still writing when the titles are collected.
                    AppSide app(homeDir(), dataDir());
                    ASSERT_TRUE(app.ready());
                    // A failed ASSERT inside the round leaves just the round; the comparison below
                    // still runs.
                    round(store, way, app, expected);
                }
                QStringList found = store.titles(dataDir());
                found.sort();
                expected.sort();
                EXPECT_EQ(found.size(), expected.size());
                EXPECT_EQ(found, expected);
            }
        }
    }
};

TEST_F(AppAndCommandTest, FortyCommandsAndFortyAppAddsAtOnceAllReachTheFile)
{
    constexpr int count = 40;
    // Each run expects 80 titles: 40 from commands and 40 from the app side.
    eachStoreAndWay([this](const SharedStore &store, const QString &way, AppSide &app, QStringList &expected) {
        std::vector<std::unique_ptr<QProcess>> commands;
        for (int i = 0; i < count; ++i) {
            const QString byCommand = title(store, QStringLiteral("command %1").arg(i));
            const QString byApp = title(store, QStringLiteral("app %1").arg(i));
            expected << byCommand << byApp;
            commands.push_back(startCommand(store.commandWords(byCommand)));
            app.send(QString::fromLatin1(store.tag), way, byApp);
        }
        // One answer is due for each line sent. Reading all 40 makes sure the app's changes are
        // done before the files are compared.
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(app.answer(), "ok") << "the app reports each change saved";
        for (auto &command : commands) {
            ASSERT_TRUE(command->waitForFinished(60000));
            EXPECT_EQ(command->exitCode(), 0);
        }
        // The intents write at once; each of the panel's changes waits 0.5 s for its debounced
        // save, which would make forty of them slow here (PanelRaceTest races those).
    }, QStringLiteral("intent"));
}

TEST_F(AppAndCommandTest, AnAppChangeRightAfterACommandsWriteIsKeptWithIt)
{
    constexpr int rounds = 10;
    eachStoreAndWay([this](const SharedStore &store, const QString &way, AppSide &app, QStringList &expected) {
        for (int i = 0; i < rounds; ++i) {
            const QString byCommand = title(store, QStringLiteral("command %1").arg(i));
            const QString byApp = title(store, QStringLiteral("app %1").arg(i));
            expected << byCommand << byApp;
            // The app has not taken up the command's write yet when its own change comes.
            auto command = startCommand(store.commandWords(byCommand));
            // The command has ended, so its record is in the file while the app side may still
            // hold the older list. Saving that list as it stands would drop the record.
            ASSERT_TRUE(command->waitForFinished(60000));
            EXPECT_EQ(command->exitCode(), 0);
            app.send(QString::fromLatin1(store.tag), way, byApp);
            // Waiting here keeps the rounds apart: the next command starts after this change is
            // answered.
            EXPECT_EQ(app.answer(), "ok");
        }
    });
}

} // namespace
