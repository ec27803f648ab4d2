// The desktop search and the intents over 10,000 items, with the app's model running, in a
// temporary home and data folder.
#include "intents/EntityQueries.h"
#include "intents/IntentModel.h"
#include "intents/Intents.h"
#include "intents/SearchProviders.h"
#include "intents/SiriIndex.h"
#include "platform/Defaults.h"
#include "platform/Log.h"
#include "store/DataFiles.h"
#include "store/TimerStore.h"
#include "store/WorkspaceData.h"

#include "BenchHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

QString g_data;

// The running app's side, holding its stores as the app does.
class BenchModel final : public IntentModel
{
public:
    QString dataFolder() const override { return g_data; }
    Workspace currentWorkspace() const override { return {QStringLiteral("Personal"), QStringLiteral("Personal")}; }
    WorkspaceData *space(const Workspace &workspace) override
    {
        auto &slot = m_spaces[workspace.id];
        if (!slot)
            slot = WorkspaceData::open(g_data, workspace);
        return slot.get();
    }
    TimerStore &timers() override { return m_timers; }
    void switchWorkspace(const Workspace &) override {}
    void startFocus() override {}
    void startBreak(std::optional<int>) override {}
    void openWindow(const QString &) override {}
    void showNotch(const std::optional<QString> &) override {}

private:
    std::map<QString, std::unique_ptr<WorkspaceData>> m_spaces;
    TimerStore m_timers{g_data};
};

void writeTodos(int count)
{
    const QDateTime created = QDateTime::currentDateTime().addDays(-1);
    QList<TodoItem> items;
    for (int i = 0; i < count; ++i)
        items.append(TodoItem{QUuid::createUuid(), QStringLiteral("To-do number %1 about the bank").arg(i), false, created, {}});
    const QString folder = g_data + QStringLiteral("/Workspaces/Personal");
    QDir().mkpath(folder);
    writeFileAtomically(folder + QStringLiteral("/todos.json"), encodeRecordList(items));
}

// Runs the model for one benchmark over `count` to-dos.
std::shared_ptr<BenchModel> runModel(int count)
{
    writeTodos(count);
    auto model = std::make_shared<BenchModel>();
    setRunningModel(model);
    return model;
}

void BM_GetInitialResultSet(benchmark::State &state)
{
    const auto model = runModel(10000);
    SiriIndex::instance().reindex();
    GnomeSearchProvider provider(defaultSearchHooks(g_data));
    for (auto _ : state)
        benchmark::DoNotOptimize(provider.GetInitialResultSet({QStringLiteral("number"), QStringLiteral("42")}));
    setRunningModel({});
}
BENCHMARK(BM_GetInitialResultSet)->Unit(benchmark::kMillisecond);

void BM_Reindex(benchmark::State &state)
{
    const auto model = runModel(10000);
    for (auto _ : state)
        SiriIndex::instance().reindex();
    benchmark::DoNotOptimize(SiriIndex::instance().items()->size());
    setRunningModel({});
}
BENCHMARK(BM_Reindex)->Unit(benchmark::kMillisecond);

void BM_TodoQueryMatching(benchmark::State &state)
{
    const auto model = runModel(5000);
    for (auto _ : state) {
        IntentData data(g_data);
        benchmark::DoNotOptimize(todoEntitiesMatching(data, QStringLiteral("number 42")));
    }
    setRunningModel({});
}
BENCHMARK(BM_TodoQueryMatching)->Unit(benchmark::kMillisecond);

void BM_PerformShowTodos(benchmark::State &state)
{
    const auto model = runModel(5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(performIntent(QStringLiteral("ShowTodosIntent"), {}, g_data));
    setRunningModel({});
}
BENCHMARK(BM_PerformShowTodos)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!useBenchHome(home))
        return 1;

    QCoreApplication app(argc, argv);
    g_data = home.path() + QStringLiteral("/data");
    Defaults::setLaunchArguments({QStringLiteral("-NotchDataDir"), g_data});
    DataFolderLock::lockFolder(g_data);
    setLogToStandardError(false);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
