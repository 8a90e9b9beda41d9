/*
 * Finds a screen's row in one table and uses its function pointers to build the scene or to load
 * ahead for it. A change builds the scene first and hands it to the director, wrapped in the
 * transition, only if the build gave one.
 */
#include "game/app/SceneChange.h"

#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionShrinkGrow.h"
#include "game/menus/LoadingScene.h"
#include "game/menus/MenuScene.h"
#include "game/moregames/GameCenterScene.h"
#include "game/play/PlayScene.h"

namespace {

// How each screen is built, and what it loads ahead (null: nothing).
struct ScreenEntry {
    Screen screen;
    engine::Ptr<engine::Scene> (*build)();
    void (*prepare)(std::function<void()> ready);
};

// Rows are found by their screen value, not by position, so their order is free except that the
// first is the fallback.
constexpr ScreenEntry kScreens[] = {
    {Screen::Loading, &LoadingScene::createScene, nullptr},
    {Screen::Menu, &MenuScene::createScene, &MenuScene::preloadBackground},
    {Screen::Play, &PlayScene::createScene, nullptr},
    {Screen::GameCenter, &GameCenterScene::createScene, nullptr},
};

const ScreenEntry& _entryOf(Screen screen) {
    for (const ScreenEntry& entry : kScreens)
        if (entry.screen == screen)
            return entry;
    return kScreens[0];  // unreachable: every screen has its row
}

}  // namespace

engine::Ptr<engine::Scene> SceneChange::build(Screen screen) {
    return _entryOf(screen).build();
}

void SceneChange::to(Screen screen) {
    if (engine::Ptr<engine::Scene> scene = build(screen))
        engine::Director::getInstance()->replaceScene(
            engine::TransitionShrinkGrow::create(kSeconds, scene));
}

void SceneChange::prepare(Screen screen, std::function<void()> ready) {
    // A null `ready` is passed on as it is to a row's own prepare; without one, `ready` runs
    // before this returns.
    if (auto prepareScreen = _entryOf(screen).prepare)
        prepareScreen(std::move(ready));
    else if (ready)
        ready();
}
