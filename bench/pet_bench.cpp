// The notch pets' work: every frame of a script is painted once when the pet's layer is built.
#include "ambient/NotchPetScript.h"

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

BENCHMARK_MAIN();
