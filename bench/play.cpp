// A play of level 1 on the generated art (720p): building its scene with cold and with warm
// texture caches, one headless frame of the running play through the null renderer, and one
// frame drawn through the offscreen renderer (its drawing handed to the GL driver and read back,
// as a screenshot does).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/RendererBackends.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "engine/testing/Harness.h"
#include "game/level/GameData.h"
#include "game/level/PlayMode.h"
#include "game/moregames/LuGamesManager.h"
#include "game/play/PlayScene.h"

using namespace engine;

namespace {

// The harness over the generated art, with the interface sheets loaded as the loading scene
// loads them and the catalog marked as checked (no server is asked).
class PlayBench {
public:
    explicit PlayBench(bool offscreen) : _harness(_options()) {
        Settings::getInstance()->setDoubleForKey(
            "LuGamesManager.lastCheckedUpdate",
            static_cast<double>(_harness.clock().wallTime().seconds));
        if (offscreen)
            _harness.director().setRenderer(RendererBackends::createHeadless(1280, 720).renderer);
        Files::getInstance()->setSearchPaths({"720p"});
        loadSheets();
        GameData* data = GameData::getInstance();
        data->setPlayingLevel(1);
        data->setPlayingMode(IMAGE_MODE);
        data->setLoaded();  // no first-play tutorial
    }
    ~PlayBench() { LuGamesManager::destroyInstance(); }

    static void loadSheets() {
        for (const char* sheet : {"ui1", "ui2"}) {
            Texture* texture = TextureCache::getInstance()->addImage(std::string(sheet) + ".webp");
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(sheet) + ".plist",
                                                                     texture);
        }
    }
    void startPlay() {
        _harness.director().replaceScene(PlayScene::createScene());
        _harness.runFrames(1);
    }
    // The play's clock set back to full, so that a long run never reaches the time-out.
    void keepPlaying() {
        Scene* scene = _harness.runningScene();
        if (auto* play =
                scene ? dynamic_cast<PlayScene*>(scene->getChildren().front().get()) : nullptr)
            play->ResetRemainingTime();
    }
    Harness& harness() { return _harness; }

private:
    static Harness::Options _options() {
        Harness::Options options;
        options.resourceRoot = HS_ASSETS_DIR;
        return options;
    }
    Harness _harness;
};

void BM_BuildPlaySceneWithColdCaches(benchmark::State& state) {
    PlayBench bench(false);
    for (auto _ : state) {
        state.PauseTiming();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        PlayBench::loadSheets();  // the loading screen's, which every play finds
        state.ResumeTiming();
        bench.startPlay();
    }
}
BENCHMARK(BM_BuildPlaySceneWithColdCaches)->Unit(benchmark::kMillisecond);

void BM_BuildPlaySceneWithWarmCaches(benchmark::State& state) {
    PlayBench bench(false);
    bench.startPlay();
    for (auto _ : state)
        bench.startPlay();
}
BENCHMARK(BM_BuildPlaySceneWithWarmCaches)->Unit(benchmark::kMillisecond);

void BM_PlayFrameNullRenderer(benchmark::State& state) {
    PlayBench bench(false);
    bench.startPlay();
    bench.harness().runSeconds(1);
    int frames = 0;
    for (auto _ : state) {
        bench.harness().director().mainLoop();
        if (++frames % 6000 == 0)
            bench.keepPlaying();
    }
}
BENCHMARK(BM_PlayFrameNullRenderer)->Unit(benchmark::kMicrosecond);

void BM_PlayFrameDrawnOffscreen(benchmark::State& state) {
    PlayBench bench(true);
    bench.startPlay();
    bench.harness().runSeconds(1);
    Image image;
    int frames = 0;
    for (auto _ : state) {
        bench.harness().director().mainLoop();
        bench.harness().director().getRenderer()->readPixels(image);
        if (++frames % 6000 == 0)
            bench.keepPlaying();
    }
}
BENCHMARK(BM_PlayFrameDrawnOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
