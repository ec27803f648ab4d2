// The tray tile's drawing: one 256-pixel frame of a countdown and of a playing track (the mask,
// the lit dots through it, the base), and the 64-pixel picture the tray gets.
#include "ambient/DockRenderer.h"

#include <QGuiApplication>
#include <QPainter>

#include "BenchHome.h"

#include <benchmark/benchmark.h>

namespace {

DockFrame countdown()
{
    DockFrame frame;
    frame.content = {QStringLiteral("TEA"), QStringLiteral("24:53"), QColor::fromRgbF(1.0f, 0.58f, 0.24f),
                     DockContent::Animation::countdown, 0.6};
    return frame;
}

void BM_TileRender256(benchmark::State &state)
{
    DockRenderer renderer;
    DockFrame frame = countdown();
    frame.content.animation = state.range(0) ? DockContent::Animation::playing : DockContent::Animation::countdown;
    QImage target(256, 256, QImage::Format_ARGB32_Premultiplied);
    renderer.image(frame, 256); // the base and the lit dots are made once
    for (auto _ : state) {
        frame.phase += 0.125;
        target.fill(Qt::transparent);
        QPainter p(&target);
        renderer.render(frame, p, 256, 256);
    }
}
BENCHMARK(BM_TileRender256)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TrayPicture64(benchmark::State &state)
{
    DockRenderer renderer;
    DockFrame frame = countdown();
    renderer.image(frame, 64);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.image(frame, 64));
}
BENCHMARK(BM_TrayPicture64)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenByDefault();
    return runBenchmarks<QGuiApplication>(argc, argv);
}
