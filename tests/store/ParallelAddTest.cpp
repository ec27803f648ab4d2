#include "store/TodoStore.h"

#include "TestEnvironment.h"

#include <QProcess>

#include <memory>
#include <vector>

namespace {

class ParallelAddTest : public DataFolderTest
{
};

TEST_F(ParallelAddTest, FiftyProcessesAddingAtOnceLoseNoToDo)
{
    constexpr int count = 50;
    std::vector<std::unique_ptr<QProcess>> processes;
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

    const TodoStore todos(path(QStringLiteral("Workspaces/Personal")));
    QStringList titles;
    for (const TodoItem &item : todos.items())
        titles.append(item.title);
    titles.sort();
    QStringList expected;
    for (int i = 0; i < count; ++i)
        expected.append(QStringLiteral("to-do %1").arg(i));
    expected.sort();
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(readFile(QStringLiteral("workspaces.json")),
              QByteArray("[\n    {\n        \"id\": \"Personal\",\n        \"title\": \"Personal\"\n    }\n]\n"));
    EXPECT_TRUE(logLines.isEmpty());
}

} // namespace
