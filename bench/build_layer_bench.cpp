// The time a build's layer adds: a project with 50,000 files in node_modules, built directly and
// through `ombrel confine --write`, from the project. Each iteration counts the difference.
// - Bundle: the build reads its dependencies and writes one output (the layer holds one file).
// - Install: the build makes a new 50,000-file tree, which arrives whole when the run ends.
#include "SpawnTiming.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// Both are absolute paths in the file system's byte encoding, set by main before any benchmark
// runs.
QByteArray g_home;
QByteArray g_project;

void touch(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// 1,000 packages of 50 files each, under `folder`.
void dependencies(const QString &folder)
{
    for (int p = 0; p < 1000; ++p) {
        const QString package = folder + QStringLiteral("/p%1").arg(p);
        QDir().mkpath(package + QStringLiteral("/lib"));
        touch(package + QStringLiteral("/package.json"), "{\"name\": \"p\"}\n");
        touch(package + QStringLiteral("/index.js"), "module.exports = 1;\n");
        // 48 files here plus package.json and index.js make 50 a package, so 1,000 packages give
        // 50,000.
        for (int f = 0; f < 48; ++f)
            touch(package + QStringLiteral("/lib/f%1.js").arg(f), "exports.f = 1;\n");
    }
}

// The script and cleanup use relative paths, so they depend on main having changed into the
// project. A null cleanup means the script can run again over its own output.
void addedTime(benchmark::State &state, const char *script, const char *cleanup)
{
    QByteArray data = g_home + "/.local/share/Tolvane";
    QByteArray exe(OMBREL_EXE);
    QByteArray dataFlag("-NotchDataDir");
    QByteArray confine("confine");
    QByteArray write("--write");
    QByteArray dashes("--");
    QByteArray sh("sh");
    QByteArray dashC("-c");
    QByteArray command(script);
    // The argument vectors hold raw pointers into these arrays, so the arrays must stay alive and
    // unchanged until the last spawn. The copy of g_project gives this call a writable buffer of
    // its own.
    QByteArray project = g_project;
    const std::vector<char *> direct{sh.data(), dashC.data(), command.data()};
    const std::vector<char *> confined{exe.data(), dataFlag.data(), data.data(), confine.data(), write.data(), project.data(),
                                       dashes.data(), sh.data(), dashC.data(), command.data()};
    const auto clean = [&] {
        if (cleanup)
            (void)!std::system(cleanup);
    };
    // The result is ignored here; a command that keeps failing is caught in the loop.
    spawnAndWait(confined, true); // fills the kept scan
    clean();
    qint64 directTotal = 0;
    qint64 confinedTotal = 0;
    for (auto _ : state) {
        const qint64 plain = spawnAndWait(direct, true);
        // Cleaning falls outside both timed spans, and it must come between the runs: with
        // fresh_modules still there, cp -r would copy into it as fresh_modules/node_modules.
        clean();
        const qint64 wrapped = spawnAndWait(confined, true);
        clean();
        if (plain < 0 || wrapped < 0) {
            state.SkipWithError("the build failed");
            return;
        }
        directTotal += plain;
        confinedTotal += wrapped;
        // Microseconds become seconds: 250,000 direct and 400,000 confined report 0.15 s. Noise
        // can make a single difference negative.
        state.SetIterationTime(double(wrapped - plain) / 1e6);
    }
    state.counters["direct_ms"] = benchmark::Counter(double(directTotal) / 1000.0 / double(state.iterations()));
    state.counters["confined_ms"] = benchmark::Counter(double(confinedTotal) / 1000.0 / double(state.iterations()));
}

void BM_BuildBundle(benchmark::State &state)
{
    // The pattern matches p1, p10 to p19 and p100 to p199, so 111 small files are joined, and >
    // replaces the last bundle.
    addedTime(state, "cat node_modules/p1*/index.js > bundle.js", nullptr);
}

void BM_BuildInstall(benchmark::State &state)
{
    addedTime(state, "cp -r node_modules fresh_modules", "rm -rf fresh_modules");
}

// The iteration count is fixed because the reported time is a difference, far from what an
// iteration really takes.
BENCHMARK(BM_BuildBundle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_BuildInstall)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    g_home = QFile::encodeName(home.path());
    for (const char *sub : {".config", ".local/share", ".cache", "Documents/project/.git"})
        QDir().mkpath(home.path() + QLatin1Char('/') + QLatin1String(sub));
    g_project = g_home + "/Documents/project";
    touch(QFile::decodeName(g_project) + QStringLiteral("/package.json"), "{\"name\": \"project\"}\n");
    dependencies(QFile::decodeName(g_project) + QStringLiteral("/node_modules"));
    // Spawned commands inherit this environment, so it must be set before the benchmarks run.
    qputenv("HOME", g_home);
    qputenv("XDG_CONFIG_HOME", g_home + "/.config");
    qputenv("XDG_DATA_HOME", g_home + "/.local/share");
    qunsetenv("XDG_CACHE_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
    if (::chdir(g_project.constData()) != 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
