// Loading and saving a to-do list of 10,000 items, in a temporary home and data folder.
#include "platform/Defaults.h"
#include "store/DataFiles.h"
#include "store/TodoStore.h"

#include "BenchHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 10000;

QString g_folder;

QList<TodoItem> makeItems()
{
    const QDateTime created(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC);
    QList<TodoItem> items;
    items.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        // Every third item is done, 3,334 in all, and finished an hour after it was created: item
        // 3 was made at 08:00:03 and done at 09:00:03.
        const bool done = i % 3 == 0;
        items.append(TodoItem{QUuid::createUuid(), QStringLiteral("To-do number %1 with a title of some length").arg(i), done,
                              created.addSecs(i), done ? std::optional<QDateTime>(created.addSecs(i + 3600)) : std::nullopt});
    }
    return items;
}

void BM_TodoStoreLoad(benchmark::State &state)
{
    const QByteArray bytes = encodeRecordList(makeItems());
    writeFileAtomically(g_folder + QStringLiteral("/todos.json"), bytes);
    for (auto _ : state) {
        TodoStore store(SaveContext::command(), g_folder);
        benchmark::DoNotOptimize(store.items().size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_TodoStoreLoad)->Unit(benchmark::kMillisecond);

void BM_TodoStoreSave(benchmark::State &state)
{
    TodoStore store(SaveContext::command(), g_folder);
    store.setItems(makeItems());
    // Writes the full list before the clock starts, so the loop times only the later saves, and
    // gives lastDisk() the bytes whose size is read next. That size is taken once and stands for
    // each save in the throughput.
    store.flush();
    const qint64 size = store.lastDisk()->size();
    for (auto _ : state) {
        // One edit and the save it schedules, written at once.
        store.toggle(store.items().first().id);
        store.flush();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_TodoStoreSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!useBenchHome(home))
        return 1;

    QCoreApplication app(argc, argv);
    const QString data = home.path() + QStringLiteral("/data");
    // Set before any store is made, with g_folder placed below the same data folder.
    Defaults::setLaunchArguments({QStringLiteral("-NotchDataDir"), data});
    g_folder = data + QStringLiteral("/Workspaces/Personal");
    QDir().mkpath(g_folder);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
