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
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Set in main() before the benchmarks run. BenchModel passes it to its TimerStore on construction,
// so no model may be built earlier.
QString g_data;

// The running app's side, holding its stores as the app does.
class BenchModel final : public IntentModel
{
public:
    QString dataFolder() const override { return g_data; }
    SaveContext saving() const override { return SaveContext::command(); }
    Workspace currentWorkspace() const override { return {QStringLiteral("Personal"), QStringLiteral("Personal")}; }
    // Opens a workspace's data on the first request for its id and returns the same object
    // afterwards, so the opening cost falls on the first call alone. The model keeps ownership:
    // the pointer is good no longer than the model.
    WorkspaceData *space(const Workspace &workspace) override
    {
        auto &slot = m_spaces[workspace.id];
        if (!slot)
            slot = WorkspaceData::open(SaveContext::command(), g_data, workspace);
        return slot.get();
    }
    TimerStore &timers() override { return m_timers; }
    // Empty from here to showNotch(), so an intent that calls one of these in a timed loop costs
    // no more than the call.
    void switchWorkspace(const Workspace &) override {}
    void startFocus() override {}
    void startBreak(std::optional<int>) override {}
    void openWindow(const QString &) override {}
    void showNotch(const std::optional<QString> &) override {}

private:
    std::map<QString, std::unique_ptr<WorkspaceData>> m_spaces;
    TimerStore m_timers{SaveContext::command(), g_data};
};

void writeTodos(int count)
{
    // One timestamp, a day back, shared by all items, so the to-dos differ in id and number alone.
    const QDateTime created = QDateTime::currentDateTime().addDays(-1);
    QList<TodoItem> items;
    for (int i = 0; i < count; ++i)
        items.append(TodoItem{QUuid::createUuid(), QStringLiteral("To-do number %1 about the bank").arg(i), false, created, {}});
    // The last folder name is the one currentWorkspace() gives as "Personal"; the two have to
    // change together.
    const QString folder = g_data + QStringLiteral("/Workspaces/Personal");
    QDir().mkpath(folder);
    writeFileAtomically(folder + QStringLiteral("/todos.json"), encodeRecordList(items));
}

// Runs the model for one benchmark over `count` to-dos.
std::shared_ptr<BenchModel> runModel(int count)
{
    // The to-dos go to disk before the model exists, because the model opens its workspace lazily
    // from those files. The caller keeps the returned pointer through its loop and ends with
    // setRunningModel({}), so the next benchmark starts without this model.
    writeTodos(count);
    auto model = std::make_shared<BenchModel>();
    setRunningModel(model);
    return model;
}

void BM_GetInitialResultSet(benchmark::State &state)
{
    const auto model = runModel(10000);
    // Built once ahead of the loop, so the time counted is the search and not the indexing, which
    // BM_Reindex measures.
    SiriIndex::instance().reindex();
    GnomeSearchProvider provider(defaultSearchHooks(g_data));
    // The word "number" is in all 10,000 texts, while "42" is in the 299 whose number contains it,
    // such as 42, 420 and 1042.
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
    // Read after the loop, so looking at the result adds nothing to the measured time.
    benchmark::DoNotOptimize(SiriIndex::instance().items()->size());
    setRunningModel({});
}
BENCHMARK(BM_Reindex)->Unit(benchmark::kMillisecond);

void BM_TodoQueryMatching(benchmark::State &state)
{
    const auto model = runModel(5000);
    for (auto _ : state) {
        // Made anew in each iteration, so the time includes setting up the data as well as the
        // matching. Of the 5,000 texts, 111 contain "number 42": 42 itself, 420 to 429 and 4200 to
        // 4299.
        IntentData data(IntentRequest::here(), g_data);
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

// A private session bus and `ombrel intents` serving on it, for calls from this process (no
// client program is started per call). Both end with the benchmark.
class RunningService final
{
public:
    // Starts the bus, reads its address, starts the service on it, then waits for the service's
    // name. A step that fails returns early without an error; callers learn of it from ready().
    explicit RunningService(const QString &folder)
    {
        QDir().mkpath(folder + QStringLiteral("/data"));
        QFile config(folder + QStringLiteral("/bus.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return;
        // With unix:dir the daemon picks a socket name of its own inside the folder, so the
        // address is known only once the daemon prints it.
        config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                         .arg(folder)
                         .toUtf8());
        // Closing flushes the buffered text, which has to be on disk before the daemon reads it.
        config.close();
        m_daemon.setStandardErrorFile(QProcess::nullDevice());
        // Without forking the daemon stays the direct child of m_daemon, which lets the destructor
        // stop it.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
        if (!m_daemon.waitForReadyRead(5000))
            return;
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        m_service.setProcessEnvironment(environment);
        m_service.setStandardOutputFile(QProcess::nullDevice());
        m_service.setStandardErrorFile(QProcess::nullDevice());
        m_service.start(QStringLiteral(OMBREL_EXE),
                        {QStringLiteral("-NotchDataDir"), folder + QStringLiteral("/data"), QStringLiteral("intents")});
        // This process's session bus becomes the private one (no other benchmark uses the bus).
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        // Qt connects the session bus on first use and keeps that connection, so the address must
        // already be in the environment here.
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::sessionBus());
        // Asks up to 500 times with 10 ms between, about 5 s in all, and stops early if the
        // connection is lost.
        for (int i = 0; i < 500 && m_bus->isConnected(); ++i) {
            if (m_bus->interface()->isServiceRegistered(QStringLiteral("com.velmor.tolvane")))
                return;
            QThread::msleep(10);
        }
    }

    // The service is stopped before the daemon, so it still has its bus while it shuts down. Each
    // gets 3 s to end by itself before it is killed; the second wait collects the killed process.
    ~RunningService()
    {
        m_bus.reset();
        for (QProcess *process : {&m_service, &m_daemon}) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }

    // Asks the bus afresh on each call. The order of the tests matters: m_bus is null when the
    // constructor returned early.
    bool ready() const
    {
        return m_bus && m_bus->isConnected() && m_bus->interface()->isServiceRegistered(QStringLiteral("com.velmor.tolvane"));
    }

    // Blocks for at most 5 s. A failed or late call comes back as an error message, so the caller
    // has to check the reply's type.
    QDBusMessage perform(const QString &intent, const QVariantMap &parameters) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("com.velmor.tolvane"),
                                                           QStringLiteral("/com/velmor/tolvane/Intents"),
                                                           QStringLiteral("com.velmor.tolvane.Intents1"),
                                                           QStringLiteral("Perform"));
        call << intent << parameters;
        return m_bus->call(call, QDBus::Block, 5000);
    }

private:
    QProcess m_daemon;
    QProcess m_service;
    std::unique_ptr<QDBusConnection> m_bus;
};

// Perform to the running service, the call's round trip alone; the service adds to its files.
void BM_PerformToRunningService(benchmark::State &state)
{
    // Declared before the service, so it is destroyed after it: both processes have ended when
    // their folder is removed.
    QTemporaryDir folder;
    const RunningService service(folder.path());
    if (!service.ready()) {
        state.SkipWithError("the service did not start on the private bus");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        const QDBusMessage reply = service.perform(QStringLiteral("AddTodoIntent"),
                                                   {{QStringLiteral("text"), QStringLiteral("To-do %1").arg(++i)}});
        if (reply.type() != QDBusMessage::ReplyMessage) {
            state.SkipWithError(reply.errorMessage().toStdString().c_str());
            return;
        }
    }
}
// A fixed count makes each run add the same 200 to-dos, so the list the service holds grows
// equally from run to run.
BENCHMARK(BM_PerformToRunningService)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!useBenchHome(home))
        return 1;

    QCoreApplication app(argc, argv);
    // Has to precede the launch arguments, the lock and the benchmarks, which all use this path.
    g_data = home.path() + QStringLiteral("/data");
    Defaults::setLaunchArguments({QStringLiteral("-NotchDataDir"), g_data});
    DataFolderLock::lockFolder(g_data);
    setLogToStandardError(false);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
