#include "game/moregames/AdPopUp.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/platform/Plugins.h"
#include "engine/platform/ProcessLauncher.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "engine/testing/FakeNativeUtils.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "game/level/GameData.h"
#include "game/moregames/LuGamesManager.h"
#include "game/testing/GeneratedArt.h"

using engine::Vec2;

namespace {

// The generated art at 720p, the interface sheets loaded, and the seed catalog in place (the
// games manager extracts it with its pictures on first use; no server is asked).
class AdPopUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sheets.loaded());
        // Has to come before the games manager is first used, or the manager could find an update
        // check due.
        game_test::markCatalogChecked(harness);
        LuGamesManager::getInstance();
        // Reports success for each command without starting anything. It refers to the fixture,
        // which is why TearDown removes it while the fixture still exists.
        engine::ProcessLauncher::setLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    void TearDown() override { engine::ProcessLauncher::setLauncher(nullptr); }

    // The pop-up over a button that stands for the menu below it.
    AdPopUp* showOverMenu() {
        auto scene = engine::Scene::create();
        auto menuButton =
            engine::Button::create("ad-close-button", "", "", engine::TextureResType::PLIST);
        menuButton->setPosition(menuPoint);
        menuButton->addClickEventListener([this](engine::Ref*) { ++menuClicks; });
        scene->addChild(menuButton);
        // Added after the menu button, so that it lies above it and is offered a touch first.
        auto popUp = AdPopUp::create();
        // The plain pointer stays valid after this function because the scene keeps its own
        // reference to the pop-up. It must not be used once that scene is gone.
        AdPopUp* raw = popUp.get();
        scene->addChild(popUp);
        harness.runScene(scene);
        return raw;
    }

    // Declared first, so it is built before the sheets and the application and destroyed after
    // them.
    engine::Harness harness{game_test::generatedArtOptions()};
    game_test::GeneratedSheets sheets;
    engine::Application application;  // the opener of store pages
    std::vector<std::vector<std::string>> launched;
    const Vec2 menuPoint{100, 100};
    int menuClicks = 0;
};

}  // namespace

TEST_F(AdPopUpTest, BuiltHiddenAndShownSwallowingTheMenusTouches) {
    AdPopUp* popUp = showOverMenu();
    ASSERT_TRUE(popUp->isGotAd());
    EXPECT_FALSE(popUp->isVisible());

    // The count tells who got each of the three taps: 1 while hidden, still 1 while shown, and 2
    // once hidden again.
    harness.tap(menuPoint);
    EXPECT_EQ(menuClicks, 1) << "hidden, the pop-up takes nothing";

    popUp->show();
    harness.tap(menuPoint);
    EXPECT_EQ(menuClicks, 1) << "shown, it swallows what its buttons do not take";

    popUp->hide();
    harness.tap(menuPoint);
    EXPECT_EQ(menuClicks, 2);
}

TEST_F(AdPopUpTest, TouchingThePictureOpensThatGameAndTheCloseButtonHides) {
    AdPopUp* popUp = showOverMenu();
    popUp->show();
    const engine::Size visible = harness.director().getVisibleSize();
    const Vec2 centre{visible.width / 2, visible.height / 2};

    // The game opened is the game shown: the one whose feature picture the button holds.
    auto* picture =
        dynamic_cast<engine::Button*>(popUp->getChildren().front()->getChildren().at(1).get());
    // The picture is expected as the second child of the content node and the close button as the
    // last. A changed order makes the cast give null or the wrong button.
    ASSERT_NE(picture, nullptr);
    const std::string id =
        GameData::getInstance()->getGameId(picture->getNormalPicture().getName());
    ASSERT_FALSE(id.empty());
    const auto& game = (*LuGamesManager::getInstance()->getManifest())["games"][id.c_str()];
    const std::string expected =
        game.HasMember("link") ? game["link"].GetString() : game["bundleId"].GetString();

    // Press and release are sent apart, because the page must open at the press already. A plain
    // tap could not show the difference.
    harness.touchDown(1, {centre.x, centre.y});
    ASSERT_EQ(launched.size(), 1u) << "opened at touch-down";
    EXPECT_EQ(launched[0][0], "xdg-open");
    EXPECT_NE(launched[0].back().find(expected), std::string::npos) << launched[0].back();
    harness.touchUp(1, {centre.x, centre.y});
    EXPECT_TRUE(popUp->isVisible()) << "the pop-up stays up";

    auto* close =
        dynamic_cast<engine::Button*>(popUp->getChildren().front()->getChildren().back().get());
    ASSERT_NE(close, nullptr);
    // The box is measured in the parent's space, so its middle is converted before the tap.
    const engine::Rect box = close->getBoundingBox();
    harness.tap(close->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()}));
    EXPECT_FALSE(popUp->isVisible());
}

TEST_F(AdPopUpTest, WithEveryGameInstalledThereIsNoPictureButStillAClosableFrame) {
    auto nativeUtils = engine::makeRef<engine::FakeNativeUtils>();
    std::set<std::string> all;
    const rapidjson::Document* catalog = LuGamesManager::getInstance()->getManifest();
    // The ids come from the catalog itself, so the test still covers all its games when the
    // catalog changes.
    ASSERT_NE(catalog, nullptr);
    for (const auto& game : (*catalog)["games"].GetObject())
        all.insert(game.value["bundleId"].GetString());
    nativeUtils->setInstalled(all);
    // Must precede the creation of the pop-up, which settles then whether it has a game to show.
    engine::Plugins::getInstance()->registerPlugin("NativeUtils", nativeUtils);

    AdPopUp* popUp = showOverMenu();
    EXPECT_FALSE(popUp->isGotAd());
    engine::Ptr<engine::Node> content = popUp->getChildren().front();
    // A picture would be a third child between these two.
    EXPECT_EQ(content->getChildren().size(), 2u) << "the frame and the close button";
}
