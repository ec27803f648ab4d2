// What the desktop's user manager costs a confined run where its groups cannot hold the memory of
// all runs (this machine's cgroup v1, whose memory hierarchy is not the user's): `ombrel confine
// -- true` with the real manager on the session bus against the same run with no bus at all. The
// first run with a manager asks it and learns that; the cases "Deciding" make every run do so,
// the cases "Decided" count the runs after, which do not ask. The cases "FromItsApp" start each
// run (both sides alike) as a service of the manager's, as the desktop starts the user's apps.
// Started by root, which starts the manager for an ordinary user (nobody) in a mount namespace of
// its own; every run goes as that user, from a small home of its own.
#include "BenchHome.h"
#include "SpawnTiming.h"

#include "../tests/support/RealUserManager.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

RealUserManager *g_manager = nullptr;
QByteArray g_home;

struct Run final
{
    QByteArray uid = "--reuid=" + QByteArray::number(RealUserManager::user);
    QByteArray gid = "--regid=" + QByteArray::number(RealUserManager::user);
    QByteArray data = g_home + "/.local/share/Tolvane";
    char setpriv[8] = "setpriv";
    char groups[15] = "--clear-groups";
    char exe[sizeof OMBREL_EXE] = OMBREL_EXE;
    char dataFlag[14] = "-NotchDataDir";
    char confine[8] = "confine";
    char dashes[3] = "--";
    char program[5] = "true";

    std::vector<char *> argv() { return {setpriv, uid.data(), gid.data(), groups, exe, dataFlag, data.data(), confine, dashes, program}; }
};

// A run as the user with the manager on its bus, or with none.
qint64 confinedTrue(bool withManager)
{
    if (withManager)
        qputenv("DBUS_SESSION_BUS_ADDRESS", g_manager->busAddress().toUtf8());
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    Run run;
    return spawnAndWait(run.argv(), true);
}

// Where the first run keeps what it learnt of the manager, while the manager runs.
void forgetTheManager()
{
    QFile::remove(QFile::decodeName(g_home) + QStringLiteral("/runtime/ombrel-confine/manager-cannot-hold"));
}

// Each round times a run through the manager against the fallback's, `timed(true)` against
// `timed(false)` (microseconds, -1 when the run failed); with `deciding` the manager's decision is
// forgotten first, so that every round decides again. The first of each kind makes its caches.
void timeAgainstFallback(benchmark::State &state, bool deciding, const std::function<qint64(bool withManager)> &timed)
{
    if (!g_manager) {
        state.SkipWithError("no user manager runs here (see the line printed at the start)");
        return;
    }
    if (timed(false) < 0 || timed(true) < 0) {
        state.SkipWithError("a confined run failed");
        return;
    }
    qint64 fallbackTotal = 0;
    qint64 managerTotal = 0;
    for (auto _ : state) {
        if (deciding)
            forgetTheManager();
        const qint64 manager = timed(true);
        const qint64 fallback = timed(false);
        if (manager < 0 || fallback < 0) {
            state.SkipWithError("a confined run failed");
            return;
        }
        managerTotal += manager;
        fallbackTotal += fallback;
        state.SetIterationTime(double(manager - fallback) / 1e6);
    }
    state.counters["fallback_ms"] = benchmark::Counter(double(fallbackTotal) / 1000.0 / double(state.iterations()));
    state.counters["manager_ms"] = benchmark::Counter(double(managerTotal) / 1000.0 / double(state.iterations()));
}

void timeWithManager(benchmark::State &state, bool deciding)
{
    timeAgainstFallback(state, deciding, [](bool withManager) { return confinedTrue(withManager); });
}

// The same, each run started by the manager as the desktop starts the user's apps: its keeper
// goes into the scope, whose groups hold no memory.
void timeFromItsApp(benchmark::State &state, bool deciding)
{
    const QString exe = QStringLiteral(OMBREL_EXE);
    const QStringList words{QStringLiteral("-NotchDataDir"), QFile::decodeName(g_home) + QStringLiteral("/.local/share/Tolvane"),
                            QStringLiteral("confine"), QStringLiteral("--"), QStringLiteral("true")};
    const QString folder = QFile::decodeName(g_home) + QStringLiteral("/Documents");
    timeAgainstFallback(state, deciding, [&](bool withBus) {
        QElapsedTimer timer;
        timer.start();
        const bool ran = g_manager->runAsItsApp(exe, words, folder, withBus).second == 0;
        return ran ? timer.nsecsElapsed() / 1000 : qint64(-1);
    });
}

void BM_ConfinedTrueFromItsAppDeciding(benchmark::State &state) { timeFromItsApp(state, true); }
void BM_ConfinedTrueFromItsAppDecided(benchmark::State &state) { timeFromItsApp(state, false); }
BENCHMARK(BM_ConfinedTrueFromItsAppDeciding)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_ConfinedTrueFromItsAppDecided)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_ConfinedTrueWithManagerDeciding(benchmark::State &state) { timeWithManager(state, true); }
void BM_ConfinedTrueWithManagerDecided(benchmark::State &state) { timeWithManager(state, false); }
BENCHMARK(BM_ConfinedTrueWithManagerDeciding)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_ConfinedTrueWithManagerDecided)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!useBenchHome(home))
        return 1;
    g_home = QFile::encodeName(home.path());
    QDir().mkpath(home.path() + QStringLiteral("/Documents"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qunsetenv("XDG_CACHE_HOME");
    OrdinaryUser::handOver(home.path());
    (void)!::chdir((g_home + "/Documents").constData());
    RealUserManager manager;
    if (manager.problem().isEmpty())
        g_manager = &manager;
    else
        std::fprintf(stderr, "No user manager: %s\n", manager.problem().toUtf8().constData());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
