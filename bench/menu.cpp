// The home screens on the generated 720p art, headless: building the main menu and starting it
// on the director (its music and its pop-up decision run as the game runs them), and opening the
// level grid from the mode panel, which rebuilds the grid for the chosen mode.
#include <benchmark/benchmark.h>

#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "game/level/GameData.h"
#include "game/level/PlayMode.h"
#include "game/menus/LevelOption.h"
#include "game/menus/MenuScene.h"
#include "game/menus/ModeOption.h"
#include "game/moregames/LuGamesManager.h"
#include "game/testing/PlaySetup.h"

using namespace engine;

namespace {

// The menu's set-up, with a catalog address that no server answers: the menu asks nothing of
// it, and a benchmark must not wait on the network if it did.
class MenuSetup : public play_test::PlaySetup {
public:
    MenuSetup() { LuGamesManager::setCatalogBaseUrl("http://127.0.0.1:9"); }
};

void BM_BuildMainMenu(benchmark::State& state) {
    MenuSetup setup;
    for (auto _ : state) {
        Ptr<Scene> scene = MenuScene::createScene();
        setup.harness.runScene(scene);  // enters it: the music, the pop-up decision, one frame
        benchmark::DoNotOptimize(scene.get());
    }
}
BENCHMARK(BM_BuildMainMenu)->Unit(benchmark::kMillisecond);

void BM_OpenLevelGrid(benchmark::State& state) {
    MenuSetup setup;
    setup.harness.runScene(MenuScene::createScene());
    auto* modes = dynamic_cast<ModeOption*>(setup.harness.findNode("modeOption"));
    auto* levels = dynamic_cast<LevelOption*>(setup.harness.findNode("modeOption/levelOption"));
    if (!modes || !levels) {
        state.SkipWithError("the menu has no mode or level panel");
        return;
    }
    modes->show();
    setup.harness.runSeconds(0.5);
    GameData::getInstance()->setPlayingMode(IMAGE_MODE);
    for (auto _ : state) {
        levels->show();  // what the mode's button does once it has set the mode
        setup.harness.director().mainLoop();  // its first frame
        state.PauseTiming();
        if (levels->getLevelsNode()->getChildrenCount() == 0) {
            state.SkipWithError("the grid was not built");
            return;
        }
        levels->hide();
        setup.harness.runSeconds(0.5);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLevelGrid)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
