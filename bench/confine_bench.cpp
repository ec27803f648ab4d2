// The time a confinement adds to a command, in a small home and in a home of 210,000 files: each
// iteration runs `ls` (or `cat`) directly and then through `ombrel confine`, from the home, and
// counts the difference; and what `ombrel confine -- true` adds to a bare bubblewrap run of
// `true`. Run it as an ordinary user, as the people who use it do. The confinement's scan of the home is kept between runs, as it is
// between an agent's commands, so the first (uncounted) run of each home fills it.
#include "SpawnTiming.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

struct Home
{
    QTemporaryDir folder;
    QByteArray path;
    // Filled when a benchmark first runs in it: making 210,000 files leaves the disk busy for a
    // while, which must not weigh on the benchmarks of the small home.
    int folders = 0;
    bool filled = false;
};

Home *g_small = nullptr;
Home *g_big = nullptr;

void touch(const QString &path, const QByteArray &bytes = {})
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The person's folders, a project with its dependencies and repository, toolchains and dotfolders;
// `folders` × 50 files in Pictures and node_modules between them.
void fill(Home &home, int folders)
{
    const QString root = home.folder.path();
    home.path = QFile::encodeName(root);
    for (const char *sub : {".config", ".local/share", ".local/bin", ".cache", "Documents", "Downloads", "Projects/site/.git"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    touch(root + QStringLiteral("/notes.txt"), "my notes\n");
    touch(root + QStringLiteral("/Projects/site/.env"), "KEY=1\n");
    touch(root + QStringLiteral("/.gitconfig"), "[user]\n\tname = Pat\n");
    for (int i = 0; i < folders; ++i) {
        const QString folder = root
            + (i % 2 ? QStringLiteral("/Pictures/%1/%2").arg(i / 100).arg(i)
                     : QStringLiteral("/Projects/site/node_modules/p%1/lib/%2").arg(i / 100).arg(i));
        QDir().mkpath(folder);
        for (int f = 0; f < 50; ++f)
            touch(folder + QStringLiteral("/f%1.dat").arg(f));
    }
}

void useHome(Home &home)
{
    if (!home.filled) {
        fill(home, home.folders);
        home.filled = true;
    }
    qputenv("HOME", home.path);
    qputenv("XDG_CONFIG_HOME", home.path + "/.config");
    qputenv("XDG_DATA_HOME", home.path + "/.local/share");
    qunsetenv("XDG_CACHE_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
    (void)!::chdir(home.path.constData());
}

// Each iteration runs `baseline`, then `confined`, and counts what the second takes more.
void timeAgainst(benchmark::State &state, const std::vector<char *> &baseline, const std::vector<char *> &confined, const char *baselineName)
{
    spawnAndWait(confined); // fills the kept scan
    qint64 baselineTotal = 0;
    qint64 confinedTotal = 0;
    for (auto _ : state) {
        const qint64 plain = spawnAndWait(baseline);
        const qint64 wrapped = spawnAndWait(confined);
        if (plain < 0 || wrapped < 0) {
            state.SkipWithError("could not start the command");
            return;
        }
        baselineTotal += plain;
        confinedTotal += wrapped;
        state.SetIterationTime(double(wrapped - plain) / 1e6);
    }
    state.counters[baselineName] = benchmark::Counter(double(baselineTotal) / 1000.0 / double(state.iterations()));
    state.counters["confined_ms"] = benchmark::Counter(double(confinedTotal) / 1000.0 / double(state.iterations()));
}

void addedTime(benchmark::State &state, Home *home, const char *program, const char *operand)
{
    useHome(*home);
    QByteArray target = home->path + operand;
    QByteArray data = home->path + "/.local/share/Tolvane";
    char exe[] = OMBREL_EXE;
    char dataFlag[] = "-NotchDataDir";
    char confine[] = "confine";
    char dashes[] = "--";
    QByteArray name(program);
    timeAgainst(state, {name.data(), target.data()}, {exe, dataFlag, data.data(), confine, dashes, name.data(), target.data()},
                "direct_ms");
}

// `ombrel confine -- true` against `bwrap --ro-bind / / --dev /dev --proc /proc true`.
void addedToBubblewrap(benchmark::State &state, Home *home)
{
    useHome(*home);
    QByteArray data = home->path + "/.local/share/Tolvane";
    char exe[] = OMBREL_EXE;
    char dataFlag[] = "-NotchDataDir";
    char confine[] = "confine";
    char dashes[] = "--";
    char program[] = "true";
    char bwrap[] = "bwrap";
    char roBind[] = "--ro-bind";
    char root[] = "/";
    char devFlag[] = "--dev";
    char dev[] = "/dev";
    char procFlag[] = "--proc";
    char proc[] = "/proc";
    timeAgainst(state, {bwrap, roBind, root, root, devFlag, dev, procFlag, proc, program},
                {exe, dataFlag, data.data(), confine, dashes, program}, "bwrap_ms");
}

void BM_ConfinedTrueOverBubblewrapSmallHome(benchmark::State &state) { addedToBubblewrap(state, g_small); }
BENCHMARK(BM_ConfinedTrueOverBubblewrapSmallHome)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

void BM_ConfinedLsSmallHome(benchmark::State &state) { addedTime(state, g_small, "ls", "/Documents"); }
void BM_ConfinedCatSmallHome(benchmark::State &state) { addedTime(state, g_small, "cat", "/notes.txt"); }
void BM_ConfinedLsBigHome(benchmark::State &state) { addedTime(state, g_big, "ls", "/Documents"); }
void BM_ConfinedCatBigHome(benchmark::State &state) { addedTime(state, g_big, "cat", "/notes.txt"); }
BENCHMARK(BM_ConfinedLsSmallHome)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(BM_ConfinedCatSmallHome)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(BM_ConfinedLsBigHome)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(BM_ConfinedCatBigHome)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

} // namespace

int main(int argc, char **argv)
{
    Home small;
    Home big;
    if (!small.folder.isValid() || !big.folder.isValid())
        return 1;
    small.folders = 4;
    big.folders = 4200; // 210,000 files
    g_small = &small;
    g_big = &big;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
