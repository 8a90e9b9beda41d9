// A play of level 1 on the generated 720p art: building its scene with the level's pictures not
// yet decoded (cold) and already in the texture cache (warm, as a replay finds them), one
// headless frame of the running play through the null renderer, and one frame of it drawn
// through the offscreen renderer and read back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/RendererBackends.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "game/level/PlayMode.h"
#include "game/play/PlayScene.h"
#include "game/testing/PlaySetup.h"

using namespace engine;

namespace {

constexpr int kLevel = 1;

// The real time of each frame, for the median and the 99th percentile of single frames (the
// benchmark's own figure is a mean).
class FrameTimes {
public:
    void start() { _start = std::chrono::steady_clock::now(); }
    void stop() { _times.push_back(std::chrono::steady_clock::now() - _start); }
    // Adds "median" and "p99" counters, in `unit` seconds (1e-3 ms, 1e-6 us).
    void report(benchmark::State& state, double unit) {
        if (_times.empty())
            return;
        std::sort(_times.begin(), _times.end());
        auto at = [&](double share) {
            return std::chrono::duration<double>(_times[(_times.size() - 1) * share]).count() /
                   unit;
        };
        state.counters["median"] = at(0.5);
        state.counters["p99"] = at(0.99);
    }

private:
    std::chrono::steady_clock::time_point _start;
    std::vector<std::chrono::steady_clock::duration> _times;
};

void BM_BuildPlaySceneColdCaches(benchmark::State& state) {
    play_test::PlaySetup setup;
    play_test::PlaySetup::choosePlay(kLevel, IMAGE_MODE, true);
    for (auto _ : state) {
        Ptr<Scene> scene = PlayScene::createScene();
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        scene = nullptr;
        TextureCache::getInstance()->removeUnusedTextures();  // the sheets stay, as in the game
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildPlaySceneColdCaches)->Unit(benchmark::kMillisecond);

void BM_BuildPlaySceneWarmCaches(benchmark::State& state) {
    play_test::PlaySetup setup;
    play_test::PlaySetup::choosePlay(kLevel, IMAGE_MODE, true);
    // A play of the same level holds every picture any draw of its objects uses.
    const Ptr<Scene> holder = PlayScene::createScene();
    for (auto _ : state) {
        Ptr<Scene> scene = PlayScene::createScene();
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        scene = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildPlaySceneWarmCaches)->Unit(benchmark::kMillisecond);

// Runs a play of the benchmarks' level on `setup`; null, with the benchmark skipped, when it
// was not built.
PlayScene* _startPlay(play_test::PlaySetup& setup, benchmark::State& state) {
    play_test::PlaySetup::choosePlay(kLevel, IMAGE_MODE, true);
    setup.harness.runScene(PlayScene::createScene());
    PlayScene* play = game_test::layerOf<PlayScene>(setup.harness.runningScene());
    if (!play)
        state.SkipWithError("the play was not built");
    return play;
}

void BM_HeadlessPlayFrame(benchmark::State& state) {
    play_test::PlaySetup setup;
    PlayScene* play = _startPlay(setup, state);
    if (!play)
        return;
    FrameTimes times;
    for (auto _ : state) {
        times.start();
        play->ResetRemainingTime();
        setup.harness.director().mainLoop();
        times.stop();
    }
    times.report(state, 1e-6);
}
BENCHMARK(BM_HeadlessPlayFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_DrawnPlayFrame(benchmark::State& state) {
    play_test::PlaySetup setup;
    const Size frame = setup.harness.view().getFrameSize();
    RendererBackends::Choice offscreen =
        RendererBackends::create({RendererBackends::Kind::OFFSCREEN}, static_cast<int>(frame.width),
                                 static_cast<int>(frame.height));
    if (offscreen.kind != RendererBackends::Kind::OFFSCREEN) {
        state.SkipWithError("no offscreen renderer on this machine");
        return;
    }
    setup.harness.director().setRenderer(std::move(offscreen.renderer));
    // The sheets again, as textures of the offscreen renderer.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    game_test::GeneratedSheets sheets;
    PlayScene* play = _startPlay(setup, state);
    if (!play)
        return;
    Image pixels;
    FrameTimes times;
    for (auto _ : state) {
        times.start();
        play->ResetRemainingTime();
        setup.harness.director().mainLoop();
        // Offscreen frames are drawn when read: reading it back is what makes it drawn.
        if (!setup.harness.director().getRenderer()->readPixels(pixels)) {
            state.SkipWithError("the frame could not be read back");
            return;
        }
        times.stop();
    }
    times.report(state, 1e-3);
}
BENCHMARK(BM_DrawnPlayFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
