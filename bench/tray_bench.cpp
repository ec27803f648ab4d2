// Zipping 200 MB of tray files with the tray's zip tool (MB/s).
#include "tools/tray/TrayTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "BenchHome.h"

#include <benchmark/benchmark.h>

namespace {

// Split over kFiles this is 10485760 bytes a file, which divides evenly by 4 and so leaves no tail
// behind when the random half is filled in 32-bit words.
constexpr qint64 kTotal = 200LL * 1024 * 1024;
constexpr int kFiles = 20;

void BM_Zip200MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString in = dir.path() + QStringLiteral("/in");
    const QString out = dir.path() + QStringLiteral("/out");
    QDir().mkpath(in);
    QDir().mkpath(out);
    QList<QUrl> files;
    // Half random (pictures, archives), half text-like, as a tray holds.
    QByteArray chunk(kTotal / kFiles, Qt::Uninitialized);
    for (int i = 0; i < kFiles; ++i) {
        if (i % 2 == 0) {
            // Seeded with the file's number, so every run zips the same bytes.
            QRandomGenerator rng(i);
            rng.fillRange(reinterpret_cast<quint32 *>(chunk.data()), chunk.size() / 4);
        } else {
            // 7 and 26 share no factor, so the letters repeat every 26 bytes and compress well.
            for (qsizetype j = 0; j < chunk.size(); ++j)
                chunk[j] = char('a' + (j * 7 + i) % 26);
        }
        QFile f(in + QStringLiteral("/file%1.bin").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(chunk);
        files.append(QUrl::fromLocalFile(f.fileName()));
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        const auto archive = TrayTools::zip(files, out, now);
        if (!archive)
            state.SkipWithError("zip failed");
        // The archive is removed off the clock, so archives don't pile up in the folder between
        // rounds.
        state.PauseTiming();
        if (archive)
            QFile::remove(*archive);
        state.ResumeTiming();
    }
    // Counts the bytes read in, not the size of the archive, so the rate doesn't depend on how
    // well the files compress.
    state.SetBytesProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_Zip200MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
