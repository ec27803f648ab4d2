// The screen tools on a real X server (run through bench/screen_bench.sh, which starts a
// 2880×1800 Xvfb): one screen_look from grab to saved picture, and the event loop's longest
// stall while screen_type types 2,000 characters.
#include "BenchHome.h"

#include "team/ScreenTools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

QString g_folder;

void BM_ScreenLook(benchmark::State &state)
{
    ScreenTools &tools = ScreenTools::shared();
    QString reply;
    bool failed = false;
    for (auto _ : state) {
        tools.run(QStringLiteral("screen_look"), {}, QStringLiteral("Bench"), {}, g_folder,
                  [&](const QString &text, bool lookFailed) {
                      reply = text;
                      failed = lookFailed;
                  });
        benchmark::DoNotOptimize(reply);
    }
    // Only the tool's own failure is an error; its reply names whatever size the screen has.
    if (failed || reply.isEmpty())
        state.SkipWithError(reply.toUtf8().constData());
}
BENCHMARK(BM_ScreenLook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_TypingStall(benchmark::State &state)
{
    ScreenTools &tools = ScreenTools::shared();
    for (auto _ : state) {
        bool done = false;
        QString reply;
        tools.run(QStringLiteral("screen_type"), {{QStringLiteral("text"), QString(2000, u'x')}}, QStringLiteral("Bench"), {},
                  g_folder, [&](const QString &text, bool) {
                      reply = text;
                      done = true;
                  });
        // A zero timer runs once per turn of the loop: the longest gap between two turns is the
        // longest the loop was held.
        QElapsedTimer gap;
        gap.start();
        qint64 longest = 0;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            longest = std::max(longest, gap.nsecsElapsed());
            gap.restart();
        });
        turn.start();
        QDeadlineTimer deadline(120000);
        while (!done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        turn.stop();
        state.counters["longest_stall_ms"] = static_cast<double>(longest) / 1e6;
        if (reply != QStringLiteral("Typed 2000 characters."))
            state.SkipWithError(reply.toUtf8().constData());
    }
}
BENCHMARK(BM_TypingStall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!useBenchHome(home))
        return 1;
    const QByteArray kept = qgetenv("SCREEN_BENCH_FOLDER");
    g_folder = kept.isEmpty() ? home.filePath(QStringLiteral("Screen")) : QString::fromLocal8Bit(kept);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
