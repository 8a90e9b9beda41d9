#pragma once

// What a headless play of a level needs around it, shared by the play tests and the play
// benchmarks: the harness over the generated art, the interface sheets loaded as the loading
// scene would load them, the ads plug-in recorded, and the games manager freshly checked (the
// dialogs' promotion asks it, and it asks no server).

#include <string>

#include "engine/testing/Harness.h"
#include "engine/testing/RecordingAdsPlugin.h"
#include "game/testing/GeneratedArt.h"

namespace play_test {

class PlaySetup {
public:
    explicit PlaySetup(const std::string& profile = "720p");
    ~PlaySetup();
    PlaySetup(const PlaySetup&) = delete;
    PlaySetup& operator=(const PlaySetup&) = delete;

    // The level and mode that the next PlayScene::createScene() builds; `playedBefore` skips
    // the first-play tutorial.
    static void choosePlay(int level, int mode, bool playedBefore);

    engine::Ptr<engine::RecordingAdsPlugin> ads = engine::makeRef<engine::RecordingAdsPlugin>();
    engine::Harness harness{game_test::generatedArtOptions()};
    game_test::GeneratedSheets sheets;
};

}  // namespace play_test
