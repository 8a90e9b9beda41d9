// The work done once per play while the play scene is built: a level's scene objects and the
// draw of the ten to find.
#include <benchmark/benchmark.h>

#include "game/level/GameData.h"

static void BM_GenerateLargestLevel(benchmark::State& state) {
    GameData* data = GameData::getInstance();
    for (auto _ : state) {
        data->generateLevelObjects(4);  // 55 rows, the most of any level
        data->generateLevelHiddenObjects();
        benchmark::DoNotOptimize(data->getHiddenObjects());
    }
}
BENCHMARK(BM_GenerateLargestLevel);

BENCHMARK_MAIN();
