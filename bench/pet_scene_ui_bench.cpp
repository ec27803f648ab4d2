// The pet page's work per frame (one behaviour tick and the repaint of the whole card) and the
// closed island's one-off work (writing the roaming pets' scripts and scaling their frames).
#include "BenchHome.h"

#include "ambient/PetHome.h"
#include "platform/Defaults.h"
#include "ui/ambient/NotchPet.h"
#include "ui/ambient/PetSceneView.h"
#include "ui/ambient/PetView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

void BM_PetPageFrame(benchmark::State &state)
{
    PetHome pets(Defaults::suite(), [](const QByteArray &) { return nullptr; });
    pets.setAnimals({PetKind::cat, PetKind::dog});
    // The pet tab's card in the open panel.
    PetView page(pets, false);
    page.resize(708, 196);
    page.show();
    QApplication::processEvents();
    QImage frame(page.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page.scene()->advance();
        QPainter p(&frame);
        page.render(&p);
    }
}
BENCHMARK(BM_PetPageFrame)->Unit(benchmark::kMicrosecond);

void BM_IslandPetsBuild(benchmark::State &state)
{
    for (auto _ : state) {
        AnimationScene scene;
        NotchPet::build(scene, QSizeF(336, 32), 1, {PetKind::cat, PetKind::dog}, NotchPetPath::roam(29, 307),
                        [] { return false; });
        benchmark::DoNotOptimize(scene.layers.data());
    }
}
BENCHMARK(BM_IslandPetsBuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenByDefault();
    // One home for every run of the benchmarks: the settings keep their file open across runs.
    QTemporaryDir home;
    if (!useBenchHome(home))
        return 1;
    const int status = runBenchmarks<QApplication>(argc, argv);
    // The settings are written out while their folder is there; afterwards it goes, whole.
    Defaults::resetForTesting();
    return status;
}
