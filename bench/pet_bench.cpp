// The notch pets' work: every frame of a script is painted once when the pet's layer is built.
#include "ambient/NotchPetScript.h"
#include "ambient/PetRoom.h"

#include <benchmark/benchmark.h>

static void BM_NotchPetRoamScript(benchmark::State &state)
{
    size_t frames = 0;
    for (auto _ : state) {
        const auto script = NotchPetScript::forPath(PetKind::cat, 0, 1, NotchPetPath::roam(18, 282), 150,
                                                    [] { return false; });
        frames = script.frames.size();
        benchmark::DoNotOptimize(script.frames.data());
    }
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_NotchPetRoamScript)->Unit(benchmark::kMillisecond);

static void BM_PetFrame(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(renderPetFrame(PetKind::dog, PetPose::stand(1), 1, false));
}
BENCHMARK(BM_PetFrame)->Unit(benchmark::kMicrosecond);

// The pet page's room: a 720 x 200 point card at 3 points a room pixel. Arguments: daylight, theme.
static void BM_PetRoomBuild(benchmark::State &state)
{
    const auto canvas = PetRoom::canvasFor(720, 200, 14);
    const auto daylight = PetDaylight(state.range(0));
    const auto theme = state.range(1) ? PetTheme::christmas : PetTheme::plain;
    DecorPieces::bundled();
    size_t overlays = 0;
    for (auto _ : state) {
        const PetRoom room = PetRoom::build(canvas->width, canvas->height, canvas->corner, daylight, theme);
        overlays = room.ambient.size();
        benchmark::DoNotOptimize(room.image.constBits());
    }
    state.counters["overlays"] = double(overlays);
}
BENCHMARK(BM_PetRoomBuild)
    ->ArgNames({"daylight", "christmas"})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({1, 1})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
