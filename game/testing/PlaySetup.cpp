#include "game/testing/PlaySetup.h"

#include "engine/platform/Plugins.h"
#include "game/ads/LuAdsManager.h"
#include "game/level/GameData.h"
#include "game/moregames/LuGamesManager.h"

namespace play_test {

PlaySetup::PlaySetup(const std::string& profile) : sheets(profile) {
    engine::Plugins::getInstance()->registerPlugin("AdsAdmob", ads);
    game_test::markCatalogChecked(harness);
}

PlaySetup::~PlaySetup() {
    LuGamesManager::destroyInstance();  // its downloads end before the harness's director
    LuAdsManager::destroyInstance();    // it keeps the plug-in it found first
}

void PlaySetup::choosePlay(int level, int mode, bool playedBefore) {
    GameData* data = GameData::getInstance();
    data->setPlayingLevel(level);
    data->setPlayingMode(mode);
    if (playedBefore)
        data->setLoaded();
}

}  // namespace play_test
