#pragma once

// What a headless play of a level needs around it, shared by the play tests and the play
// benchmarks: the harness over the generated art, the interface sheets loaded as the loading
// scene would load them, the ads plug-in recorded, and the games manager freshly checked (the
// dialogs' promotion asks it, and it asks no server).

#include <string>

#include "engine/platform/Plugins.h"
#include "engine/testing/Harness.h"
#include "engine/testing/RecordingAdsPlugin.h"
#include "game/ads/LuAdsManager.h"
#include "game/level/GameData.h"
#include "game/moregames/LuGamesManager.h"
#include "tests/game/GeneratedArt.h"

namespace play_test {

class PlaySetup {
public:
    explicit PlaySetup(const std::string& profile = "720p") : sheets(profile) {
        engine::Plugins::getInstance()->registerPlugin("AdsAdmob", ads);
        game_test::markCatalogChecked(harness);
    }
    ~PlaySetup() {
        LuGamesManager::destroyInstance();  // its downloads end before the harness's director
        LuAdsManager::destroyInstance();    // it keeps the plug-in it found first
    }
    PlaySetup(const PlaySetup&) = delete;
    PlaySetup& operator=(const PlaySetup&) = delete;

    // The level and mode that the next PlayScene::createScene() builds; `playedBefore` skips
    // the first-play tutorial.
    static void choosePlay(int level, int mode, bool playedBefore) {
        GameData* data = GameData::getInstance();
        data->setPlayingLevel(level);
        data->setPlayingMode(mode);
        if (playedBefore)
            data->setLoaded();
    }

    engine::Ptr<engine::RecordingAdsPlugin> ads = engine::makeRef<engine::RecordingAdsPlugin>();
    engine::Harness harness{game_test::generatedArtOptions()};
    game_test::GeneratedSheets sheets;
};

}  // namespace play_test
