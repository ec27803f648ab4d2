// Laying out and drawing 200 tray tiles, as the Home card's grid does (a frame's work).
#include "store/TrayStore.h"
#include "ui/controls/FlowLayout.h"
#include "ui/tools/tray/TrayTile.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

#include "BenchHome.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Layout200Tiles(benchmark::State &state)
{
    QTemporaryDir dir;
    TrayStore tray(SaveContext::command(), dir.path());
    QList<QUrl> urls;
    for (int i = 0; i < 200; ++i) {
        QFile f(dir.path() + QStringLiteral("/document %1 with a longer name.pdf").arg(i));
        f.open(QIODevice::WriteOnly);
        urls.append(QUrl::fromLocalFile(f.fileName()));
    }
    tray.add(urls, false);
    QWidget grid;
    auto *flow = new FlowLayout(2, &grid);
    for (const TrayItem &item : tray.items())
        flow->addWidget(new TrayTile(item, tray, false, nullptr, nullptr, &grid));
    QPixmap frame(920, 2400);
    int width = 900;
    for (auto _ : state) {
        // A new width each frame, so the layout really runs.
        width = width == 900 ? 880 : 900;
        grid.resize(width, flow->heightForWidth(width));
        flow->setGeometry(grid.rect());
        grid.render(&frame);
    }
}
BENCHMARK(BM_Layout200Tiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenByDefault();
    return runBenchmarks<QApplication>(argc, argv);
}
