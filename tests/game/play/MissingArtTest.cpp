// Every screen built and played through on a resource folder with nothing in it: no sprite
// sheet, no picture, no font, no particle file, no sound. A missing frame or picture leaves an
// empty place; nothing may crash or stop a play from ending.

#include <gtest/gtest.h>

#include "engine/platform/Plugins.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "engine/testing/Harness.h"
#include "engine/testing/RecordingAdsPlugin.h"
#include "engine/testing/TempDir.h"
#include "game/ads/LuAdsManager.h"
#include "game/dialogs/ClearLevel.h"
#include "game/dialogs/Timeout.h"
#include "game/level/GameData.h"
#include "game/level/LevelTables.h"
#include "game/menus/LevelOption.h"
#include "game/menus/MenuScene.h"
#include "game/menus/ModeOption.h"
#include "game/moregames/GameCenterScene.h"
#include "game/moregames/LuGamesManager.h"
#include "game/play/ObjectScroll.h"
#include "game/play/PlayScene.h"
#include "game/testing/GeneratedArt.h"

namespace {

class MissingArtTest : public ::testing::Test {
protected:
    MissingArtTest() {
        engine::Plugins::getInstance()->registerPlugin("AdsAdmob", ads);
        LuGamesManager::setCatalogBaseUrl("http://127.0.0.1:9");
        game_test::markCatalogChecked(harness);
    }
    ~MissingArtTest() override {
        LuGamesManager::destroyInstance();  // its downloads end before the harness's director
        LuAdsManager::destroyInstance();
    }

    static engine::Harness::Options emptyResources(const engine::TempDir& folder) {
        engine::Harness::Options options;
        options.resourceRoot = folder.path();
        return options;
    }
    PlayScene* play() const { return game_test::layerOf<PlayScene>(harness.runningScene()); }
    template <typename T>
    T* childOfPlay() const {
        for (const auto& node : play()->getChildren())
            if (auto* found = dynamic_cast<T*>(node.get()))
                return found;
        return nullptr;
    }
    void tapAround() {
        const engine::Size visible = harness.director().getVisibleSize();
        for (float x : {0.1f, 0.5f, 0.9f})
            for (float y : {0.05f, 0.5f, 0.95f})
                harness.tap({visible.width * x, visible.height * y});
    }

    engine::Ptr<engine::RecordingAdsPlugin> ads = engine::makeRef<engine::RecordingAdsPlugin>();
    engine::TempDir resources{"hs-no-art"};
    engine::Harness harness{emptyResources(resources)};
};

}  // namespace

TEST_F(MissingArtTest, APlayStillEndsBothWaysAndItsDialogsLeadOn) {
    GameData* data = GameData::getInstance();
    data->setPlayingMode(SILHOUETTE_MODE);
    data->setPlayingLevel(LevelTables::kLastLevel - 1);
    harness.runScene(PlayScene::createScene());  // the first play: the tutorial
    ASSERT_NE(play(), nullptr);
    tapAround();  // the first ended touch dismisses the tutorial
    harness.runSeconds(1.0);
    play()->pauseGame();
    tapAround();
    harness.runSeconds(1.0);

    // Every thumbnail keeps its place without its picture, so all ten can still be ticked off.
    ObjectScroll* strip = childOfPlay<ObjectScroll>();
    ASSERT_NE(strip, nullptr);
    for (const auto& object : data->getHiddenObjects())
        strip->setTicked(object->getName());
    play()->resumeGame();
    harness.runSeconds(3.0);
    ASSERT_TRUE(play()->isEnded());
    ASSERT_NE(childOfPlay<ClearLevel>(), nullptr);
    EXPECT_TRUE(childOfPlay<ClearLevel>()->isShown());
    EXPECT_EQ(data->getStarFromLevel(LevelTables::kLastLevel - 1), 3);
    EXPECT_EQ(data->getOpenedLevel(), LevelTables::kLastLevel);
    tapAround();
    harness.runSeconds(1.0);

    // The last level, timed out by wrong taps' worth of time.
    data->setPlayingLevel(LevelTables::kLastLevel);
    harness.runScene(PlayScene::createScene());
    ASSERT_NE(play(), nullptr);
    for (int i = 0; i < 40; ++i)
        play()->reduceTime();
    harness.runSeconds(3.0);
    ASSERT_TRUE(play()->isEnded());
    EXPECT_TRUE(childOfPlay<Timeout>()->isShown());
    tapAround();
    harness.runSeconds(2.0);
}

TEST_F(MissingArtTest, TheHomeScreensAndTheMoreGamesCentreShowAndHide) {
    harness.runScene(MenuScene::createScene());
    auto* menu = dynamic_cast<MenuScene*>(harness.findNode("MenuScene"));
    ASSERT_NE(menu, nullptr);
    auto* modes = dynamic_cast<ModeOption*>(harness.findNode("MenuScene/modeOption"));
    ASSERT_NE(modes, nullptr);
    modes->show();
    harness.runSeconds(0.5);
    ASSERT_NE(modes->getLevelOption(), nullptr);
    modes->getLevelOption()->show();
    harness.runSeconds(0.5);
    tapAround();
    modes->getLevelOption()->showLoading();
    harness.runSeconds(1.0);

    harness.runScene(GameCenterScene::createScene());
    harness.runSeconds(0.5);
    tapAround();
    harness.runSeconds(1.0);
}
