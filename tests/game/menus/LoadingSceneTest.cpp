/*
 * Runs the loading scene while holding back its image deliveries, so that the test decides when
 * each picture arrives. One test releases them all and follows the load to the transition and the
 * loader's detachment; the other withholds one sheet and expects the scene to stay. The progress
 * is read from the shared LuLoader, which hangs under the scene's layer while it loads.
 */
#include "game/menus/LoadingScene.h"

#include <gtest/gtest.h>

#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/ui/ProgressBar.h"
#include "game/testing/GeneratedArt.h"
#include "tests/game/LoaderTestKit.h"

using game_test::HeldDeliveries;

namespace {

class LoadingSceneTest : public game_test::FrameworkFixture {
protected:
    // Null once another scene has taken over, which the first test uses as its proof that the
    // loading scene is gone.
    LoadingScene* layer() { return game_test::layerOf<LoadingScene>(harness->runningScene()); }
};

}  // namespace

TEST_F(LoadingSceneTest, LoadsBothSheetsAndTheBackgroundBehindTheLoaderThenMovesOn) {
    // Has to exist before the scene runs, since the three requests go out as soon as it is on
    // stage.
    HeldDeliveries deliveries;
    engine::Ptr<engine::Scene> scene = LoadingScene::createScene();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(deliveries.size(), 0u) << "the load starts on stage, not at creation";

    harness->runScene(scene);
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(layer()->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(layer()->getOpacity(), 255);
    EXPECT_EQ(layer()->getContentSize(), harness->director().getVisibleSize());
    EXPECT_EQ(LuLoader::getInstance()->getParent(), layer());
    EXPECT_EQ(deliveries.images(),
              (std::vector<std::string>{"ui1.webp", "ui2.webp", "background/main.jpg"}));
    const double started = now();

    harness->runSeconds(0.5);
    deliveries.deliver();
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey("background/main.jpg"), nullptr)
        << "the main menu's background is cached before the menu is built";
    framesUntil([&] { return !LuLoader::getInstance()->isLoading(); });
    // Measured from the start of the load, so the 0.5 s of held deliveries is part of the 2.55 s.
    // The tolerance is two and a half frames at 60 per second, about 0.04 s.
    EXPECT_NEAR(now() - started, 2.55, 2.5 / 60);

    harness->runFrames(1);
    auto* transition = dynamic_cast<engine::TransitionScene*>(harness->runningScene());
    ASSERT_NE(transition, nullptr) << "the shrink-grow transition to the next scene";
    harness->runSeconds(0.6);
    EXPECT_EQ(LuLoader::getInstance()->getParent(), nullptr) << "the loader detached itself";
    EXPECT_EQ(layer(), nullptr) << "the loading scene is gone";
}

TEST_F(LoadingSceneTest, ASheetThatNeverArrivesKeepsTheGameOnTheLoadingScene) {
    HeldDeliveries deliveries;
    harness->runScene(LoadingScene::createScene());
    deliveries.deliver("ui1.webp");
    deliveries.deliver("background/main.jpg");
    // Far longer than a normal load of about 2.55 s. With one of the three images missing the bar
    // waits at 99.5 and the scene does not change.
    harness->runSeconds(10);
    ASSERT_NE(layer(), nullptr);
    EXPECT_FLOAT_EQ(LuLoader::getInstance()->getLoadingBar()->getPercent(), 99.5f);
}
