/*
 * Connects the engine's life cycle to the game. Launching secures a view, sets the frame rate,
 * brings up the framework and runs the loading scene, in that order; going to the background and
 * returning stop and restart the main loop and the music.
 */
#include "game/app/GameApplication.h"

#include "engine/core/Log.h"
#include "engine/runtime/ApplicationFactory.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/runtime/ViewFactory.h"
#include "engine/scene/Scene.h"
#include "game/app/LuFramework.h"
#include "game/app/SceneChange.h"
#include "game/play/PlayScene.h"
#include "game/services/LuAudioManager.h"

using engine::Director;

namespace engine {

std::unique_ptr<Application> createApplication() {
    return std::make_unique<GameApplication>();
}

}  // namespace engine

void GameApplication::initContextAttributes() {
    engine::View::setContextAttributes({8, 8, 8, 8, 24, 8});
}

bool GameApplication::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    if (!director->getView()) {
        if (auto view = engine::ViewFactory::createWithRect("My Game", {0, 0, 1280, 720}, 0.75f))
            director->setView(view);
    }
    // Asked again because the factory may have returned nothing; this covers a missing view from
    // either source.
    if (!director->getView()) {
        engine::log("GameApplication: no view could be made; the game cannot start");
        return false;
    }
    director->setAnimationInterval(1.0 / 60);
    // Before the first scene: it fixes the design resolution and the search paths that the
    // loading scene is built with.
    LuFramework::getInstance();
    director->runWithScene(SceneChange::build(Screen::Loading));
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    LuAudioManager::getInstance()->pauseBackgroundMusic();
    // A null result means that no play scene is on screen. Returning to the foreground does not
    // undo this pause: applicationWillEnterForeground() restarts only the loop and the music.
    if (PlayScene* play = PlayScene::onScreen())
        play->pauseForBackground();
}

void GameApplication::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    LuAudioManager::getInstance()->resumeBackgroundMusic();
}
