#include "game/app/GameEntry.h"

#include "engine/runtime/ApplicationFactory.h"
#include "game/app/LuFramework.h"
#include "game/app/ScreenProfile.h"
#include "game/level/GameData.h"
#include "game/menus/LoadingScene.h"
#include "game/moregames/LuGamesManager.h"

bool resourcesHoldArt() {
    return ScreenProfile::resourcesHoldArt();
}

std::unique_ptr<engine::Application> createFirstApplication(const LaunchSettings& settings) {
    LuGamesManager::setCatalogBaseUrl(settings.catalogUrl);
    // The back key's second press has already ended the engine: the frame loop stops after this
    // frame and the shell shuts down in order before the program ends with status 0, instead of
    // leaving from the middle of a frame.
    LuFramework::setProcessExit([](int /*status*/) {});
    if (const auto play = settings.startPlay) {
        // Chosen as the play begins, as the level select would.
        LoadingScene::setNextScreen([play = *play] {
            GameData::getInstance()->setPlayingMode(play.mode);
            GameData::getInstance()->setPlayingLevel(play.level);
            return Screen::Play;
        });
    }
    return engine::createApplication();
}

std::string screenProfileFolderFor(const engine::Size& frameSize) {
    return ScreenProfile::forFrame(frameSize).folder;
}

void releaseGameServices() {
    LuFramework::destroyInstance();
}
