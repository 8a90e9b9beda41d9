// One write to the settings store: a committed transaction on the real SQLite file.
#include "engine/storage/Settings.h"
#include "engine/storage/Files.h"
#include "engine/testing/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

static void BM_SettingsWrite(benchmark::State& state) {
    const engine::TempDir temp("hs-bench-settings");
    const std::string dir = temp.root().string();
    // The path must be set before the reopen, which is what moves the store to the temporary
    // folder.
    engine::Files::getInstance()->setWritablePath(dir);
    engine::Settings* settings = engine::Settings::getInstance();
    settings->reopen();
    int value = 0;
    // The value changes with each write, so none of them repeats what is already stored.
    for (auto _ : state)
        settings->setIntegerForKey("IMAGE_MODE_LEVEL_3_STAR", ++value);
    // Takes the store off the measured file before the temporary folder goes out of scope.
    engine::Files::getInstance()->setWritablePath(dir + "/idle");
    settings->reopen();
}
BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

BENCHMARK_MAIN();
