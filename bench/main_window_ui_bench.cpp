// The main window: its first frame, one frame of a features shelf scrolled sideways, and the
// processor time the process takes once the window has closed.
#include "BenchHome.h"

#include "app/AppModel.h"
#include "ui/windows/MainWindow.h"
#include "ui/windows/MainWindowController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/times.h>
#include <unistd.h>

namespace {

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QTemporaryDir *benchHome()
{
    static QTemporaryDir home;
    static const bool ready = useBenchHome(home);
    return ready ? &home : nullptr;
}

std::unique_ptr<AppModel> makeModel()
{
    QTemporaryDir *home = benchHome();
    return std::make_unique<AppModel>(home->path() + QStringLiteral("/data"), AppServices());
}

// From show() to the first drawn frame of the window on the settings page.
void BM_MainWindowFirstFrame(benchmark::State &state)
{
    auto model = makeModel();
    for (auto _ : state) {
        MainWindowController controller(*model);
        controller.show(WindowPage::settings);
        QPixmap frame = controller.window()->grab();
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        controller.window()->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowFirstFrame)->Unit(benchmark::kMillisecond);

// A shelf of the features page moved 40 points sideways and drawn again.
void BM_FeaturesShelfScrollFrame(benchmark::State &state)
{
    auto model = makeModel();
    MainWindowController controller(*model);
    controller.show(WindowPage::features);
    QWidget *page = controller.window()->pageWidget();
    auto *shelf = page->findChild<QScrollArea *>(QStringLiteral("shelfScroll"));
    QPixmap frame(shelf->size() * shelf->devicePixelRatioF());
    shelf->render(&frame);
    int step = 40;
    for (auto _ : state) {
        QScrollBar *bar = shelf->horizontalScrollBar();
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        bar->setValue(bar->value() + step);
        shelf->render(&frame);
    }
}
BENCHMARK(BM_FeaturesShelfScrollFrame)->Unit(benchmark::kMillisecond);

// Clock ticks of the whole process over 5 s of its event loop once the window has closed.
void BM_IdleAfterClose(benchmark::State &state)
{
    auto model = makeModel();
    for (auto _ : state) {
        MainWindowController controller(*model);
        controller.show(WindowPage::features);
        runFor(500);
        controller.window()->close();
        runFor(500);
        tms before{};
        times(&before);
        runFor(5000);
        tms after{};
        times(&after);
        state.counters["ticks"] = double((after.tms_utime + after.tms_stime) - (before.tms_utime + before.tms_stime));
        state.counters["window gone"] = controller.window() == nullptr ? 1 : 0;
    }
}
BENCHMARK(BM_IdleAfterClose)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenByDefault();
    if (!benchHome())
        return 1;
    return runBenchmarks<QApplication>(argc, argv);
}
