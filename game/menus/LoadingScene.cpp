/*
 * Puts a black layer on stage, hands three asset items to the shared loader and changes screen
 * from the callback given to it. The static nextScreen is read only in that callback, so a
 * function set at any time before then still takes effect.
 */
#include "game/menus/LoadingScene.h"

#include "engine/actions/CallFunc.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/SceneChange.h"
#include "game/services/LuLoader.h"

void LoadingScene::setNextScreen(NextScreen next) {
    nextScreen = std::move(next);
}

engine::Ptr<engine::Scene> LoadingScene::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = create())
        scene->addChild(layer);
    return scene;
}

engine::Ptr<LoadingScene> LoadingScene::create() {
    return engine::TwoPhase::create<LoadingScene>();
}

bool LoadingScene::init() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (!initWithColor({0, 0, 0, 255}, visible.width, visible.height))
        return false;
    // Runs in the layer's first frame on stage, so the scene already shows when loading starts.
    runAction(engine::CallFunc::create([this] { loadResource(); }));
    return true;
}

void LoadingScene::loadResource() {
    const std::vector<LuLoader::AssetItem> items = {
        {"ui1.webp", "ui1.plist"},
        {"ui2.webp", "ui2.plist"},
        {"background/main.jpg", ""},
    };
    LuLoader* loader = LuLoader::getInstance();
    // Attached before loadAssets, because a loader that has no parent shows a loading scene of its
    // own.
    addChild(loader);
    loader->loadAssets(items, 5, [] { SceneChange::to(nextScreen ? nextScreen() : Screen::Menu); });
}
