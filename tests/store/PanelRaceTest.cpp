#include "platform/Clock.h"
#include "store/FolderWatcher.h"
#include "store/Workspace.h"
#include "store/WorkspaceData.h"

#include "RecordTitles.h"
#include "TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace {

// Generous: a ceiling for a loaded machine, never a timing.
constexpr int kWaitMs = 60000;

// The app's side of the data folder in this process: one workspace's stores, reloaded by the
// data-folder watcher (0.2 s) as the app routes changes, saved by their debounced saves, all on
// the real clock and this event loop. `ombrel` commands race it from processes of their own.
class PanelRaceTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        Clock::setInstance(nullptr);
        const Workspace personal{QStringLiteral("Personal"), QStringLiteral("Personal")};
        m_data = WorkspaceData::open(SaveContext::command(), dataDir(), personal);
        ASSERT_TRUE(m_data);
        m_watcher = std::make_unique<FolderWatcher>(QStringList{dataDir()}, 0.2, [this, personal](const QSet<QString> &paths) {
            for (const QString &path : paths) {
                if (workspaceOwning(dataDir(), path, {personal}))
                    m_data->reload(QFileInfo(path).fileName());
            }
        });
        m_watcher->start();
        ASSERT_TRUE(m_watcher->isStarted());
    }

    void TearDown() override
    {
        m_watcher.reset();
        m_data.reset();
        DataFolderTest::TearDown();
    }

    std::unique_ptr<QProcess> startCommand(const QStringList &words)
    {
        auto process = std::make_unique<QProcess>();
        process->setEnvironment(childEnvironment(homeDir()));
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(ombrelExecutable(), QStringList{"-NotchDataDir", dataDir()} + words);
        EXPECT_TRUE(process->waitForStarted(kWaitMs));
        return process;
    }

    static void spin(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    static bool finished(const QProcess &process) { return process.state() == QProcess::NotRunning; }

    // Until no save is pending and the watcher has been quiet a while (a reload may schedule one).
    void settle()
    {
        QDeadlineTimer deadline(kWaitMs);
        int quiet = 0;
        while (quiet < 20 && !deadline.hasExpired()) {
            spin(50);
            quiet = m_data->todos().hasPendingSave() || m_data->note().hasPendingSave() ? 0 : quiet + 1;
        }
    }

    // The delay of round i of n: spread from 0.1 s to 0.6 s.
    static int delayMs(int i, int n) { return 100 + i * 500 / (n - 1); }

    std::unique_ptr<WorkspaceData> m_data;
    std::unique_ptr<FolderWatcher> m_watcher;
};

TEST_F(PanelRaceTest, ToDosAddedAndTickedInThePanelSurviveCommandsWritingMeanwhile)
{
    constexpr int rounds = 14;
    TodoStore &todos = m_data->todos();
    QStringList expected;
    for (int i = 0; i < rounds; ++i) {
        SCOPED_TRACE(i);
        // The panel adds one to-do and ticks the one before.
        todos.add(QStringLiteral("panel %1").arg(i));
        if (i > 0) {
            const auto before = todos.find(QStringLiteral("panel %1").arg(i - 1));
            ASSERT_TRUE(before);
            todos.toggle(before->id);
        }
        spin(delayMs(i, rounds));
        auto command = startCommand({"todo", "add", QStringLiteral("command %1").arg(i)});
        QDeadlineTimer deadline(kWaitMs);
        while (!finished(*command) && !deadline.hasExpired())
            spin(10);
        ASSERT_TRUE(finished(*command));
        EXPECT_EQ(command->exitCode(), 0);
        expected << QStringLiteral("panel %1").arg(i) << QStringLiteral("command %1").arg(i);
    }
    settle();

    const TodoStore onDisk(SaveContext::command(), m_data->folder());
    QStringList found = titles(onDisk.items());
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);
    EXPECT_EQ(onDisk.items(), todos.items());
    for (const TodoItem &item : onDisk.items()) {
        const bool ticked = item.title.startsWith(QLatin1String("panel")) && item.title != QStringLiteral("panel %1").arg(rounds - 1);
        EXPECT_EQ(item.isDone, ticked) << item.title.toStdString();
    }
}

TEST_F(PanelRaceTest, TypingInTheNoteKeepsBothItsTextAndWhatACommandAppended)
{
    constexpr int rounds = 10;
    NoteStore &note = m_data->note();
    for (int i = 0; i < rounds; ++i) {
        SCOPED_TRACE(i);
        // A line typed at the note's end, a key every 30 ms, as the note's editor hands it over;
        // the cursor stays in the typed line when a reload adds text after it.
        const QString line = (note.text().isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("typed %1").arg(i);
        qsizetype cursor = note.text().size();
        qsizetype typed = 0;
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QProcess> command;
        QDeadlineTimer deadline(kWaitMs);
        while ((typed < line.size() || !command || !finished(*command)) && !deadline.hasExpired()) {
            if (typed < line.size()) {
                QString text = note.text();
                text.insert(std::min(cursor, text.size()), line.at(typed++));
                ++cursor;
                note.setText(text);
            }
            if (!command && clock.elapsed() >= delayMs(i, rounds))
                command = startCommand({"note", "append", QStringLiteral("appended %1").arg(i)});
            spin(30);
        }
        ASSERT_TRUE(command && finished(*command));
        EXPECT_EQ(command->exitCode(), 0);
    }
    settle();

    const QStringList lines = NoteStore(SaveContext::command(), m_data->folder()).text().split(QLatin1Char('\n'));
    for (int i = 0; i < rounds; ++i) {
        EXPECT_TRUE(lines.contains(QStringLiteral("typed %1").arg(i))) << i << "\n" << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("appended %1").arg(i))) << i << "\n" << lines.join('\n').toStdString();
    }
    EXPECT_EQ(NoteStore(SaveContext::command(), m_data->folder()).text(), note.text());
}

} // namespace
