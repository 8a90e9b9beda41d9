/*
 * Drives the loader through its whole course: asking for pictures, filling the bar, calling back,
 * fading out and leaving its parent. Most tests attach it to a caller's layer first, because a
 * loader without a parent takes over with a scene of its own. Where the arrival of pictures
 * matters, HeldDeliveries keeps them back until the test lets them through, so the bar can be
 * watched with pictures outstanding. Times are measured on the harness's clock from the start of
 * the load.
 */
#include "game/services/LuLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/runtime/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ProgressBar.h"
#include "tests/game/LoaderTestKit.h"

using engine::SpriteFrameCache;
using engine::TextureCache;
using game_test::HeldDeliveries;

namespace {

const std::vector<LuLoader::AssetItem> kStartupItems = {
    {"ui1.webp", "ui1.plist"}, {"ui2.webp", "ui2.plist"}, {"background/main.jpg", ""}};

class LuLoaderTest : public game_test::FrameworkFixture {
protected:
    void SetUp() override {
        auto scene = engine::Scene::create();
        auto layer = engine::Layer::create();
        // The running scene owns the layer, so this plain pointer is good while that scene runs.
        // The test in which the loader replaces the scene does not use it afterwards.
        callerLayer = layer.get();
        scene->addChild(layer);
        harness->runScene(scene);
    }

    LuLoader& loader() { return *LuLoader::getInstance(); }
    float percent() { return loader().getLoadingBar()->getPercent(); }
    // Attached to the caller's layer, as the loading scene and the main menu do.
    void startAttached(const std::vector<LuLoader::AssetItem>& items, int seconds) {
        // Has to come before loadAssets, which looks at whether the loader has a parent to decide
        // between fading in there and showing a scene of its own.
        callerLayer->addChild(&loader());
        loader().loadAssets(items, seconds, [this] {
            ++completions;
            // Read inside the callback, since by the time the test looks again the loader has
            // moved on.
            percentAtCompletion = percent();
        });
        started = now();
    }

    engine::Layer* callerLayer = nullptr;
    int completions = 0;
    // A value the bar cannot show, so a callback that never ran is not mistaken for one that ran
    // at 0 %.
    float percentAtCompletion = -1;
    double started = 0;
};

}  // namespace

TEST_F(LuLoaderTest, SetUpShowsLogoAndBarInvisibleUntilALoad) {
    const engine::Size visible = harness->director().getVisibleSize();
    engine::Node* logo = loader().getChildByName("logo");
    engine::Node* background = loader().getChildByName("loadingBarBackground");
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(background, nullptr);
    ASSERT_NE(loader().getLoadingBar(), nullptr);
    EXPECT_EQ(loader().getChildren()[0].get(), logo);
    EXPECT_EQ(loader().getChildren()[2].get(), loader().getLoadingBar());
    EXPECT_EQ(logo->getPosition(), engine::Vec2(visible.width * 0.5f, visible.height * 0.5f));
    EXPECT_EQ(background->getPosition(),
              engine::Vec2(visible.width * 0.5f, visible.height * 0.15f));
    EXPECT_EQ(loader().getLoadingBar()->getPosition(), background->getPosition());
    EXPECT_FLOAT_EQ(loader().getLoadingBar()->getContentSize().width, 390);
    EXPECT_EQ(loader().getOpacity(), 0);
    EXPECT_TRUE(loader().isCascadeOpacityEnabled());
    EXPECT_FALSE(loader().isLoading());
}

TEST_F(LuLoaderTest, EmptyListOfOneSecondFadesInThenFinishesAtAboutThreeQuartersOfASecond) {
    startAttached({}, 1);
    // Caught in the middle of the fade, so the opacity must lie strictly between its two ends
    // while the bar is already moving.
    harness->runSeconds(0.15);
    EXPECT_GT(loader().getOpacity(), 0);
    EXPECT_LT(loader().getOpacity(), 255) << "fading in on the caller's layer";
    EXPECT_GT(percent(), 0);

    const int frames = framesUntil([&] { return completions > 0; });
    const double finished = now() - started;
    // The tolerance is two and a half frames, about 0.04 s, as the end can be noticed only on a
    // frame.
    EXPECT_NEAR(finished, 0.75, 2.5 / 60) << frames << " frames more";
    EXPECT_FLOAT_EQ(percentAtCompletion, 100) << "the callback runs in the frame the bar fills";
    EXPECT_FALSE(loader().isLoading());
    EXPECT_EQ(loader().getParent(), callerLayer) << "the fade-out has only begun";

    // The fade-out takes 0.3 s, and one more frame lets the loader be detached after it.
    harness->runSeconds(0.3 + 1.0 / 60);
    EXPECT_EQ(loader().getParent(), nullptr);
    EXPECT_EQ(loader().getOpacity(), 0);
    // Gives a callback that is wrongly repeated the time to show itself.
    harness->runSeconds(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(LuLoaderTest, FiveSecondLoadWhosePicturesArriveAtHalfASecondFinishesAtAboutTwoAndAHalf) {
    // Set up before the load, so that the requests are caught as they are made. The same order is
    // kept in the other tests that use it.
    HeldDeliveries deliveries;
    startAttached(kStartupItems, 5);
    EXPECT_EQ(deliveries.images(),
              (std::vector<std::string>{"ui1.webp", "ui2.webp", "background/main.jpg"}));
    // Counts pictures, not files: the sheets' plists are neither requested here nor waited for
    // separately.
    EXPECT_EQ(loader().getPending(), 3);

    harness->runSeconds(0.5);
    // Half a second at 20 % a second, which is 100 % spread over the 5 s that were asked for.
    EXPECT_NEAR(percent(), 10, 0.5) << "20 % a second while pictures are outstanding";
    deliveries.deliver();
    EXPECT_EQ(loader().getPending(), 0);
    for (const char* sheet : {"ui1", "ui2"}) {
        engine::SpriteFrame* frame =
            SpriteFrameCache::getInstance()->getSpriteFrameByName(std::string(sheet) + "-button");
        ASSERT_NE(frame, nullptr) << sheet;
        // The frames must point at the very texture that was delivered, not at a second copy of
        // the sheet.
        EXPECT_EQ(frame->getTexture(),
                  TextureCache::getInstance()->getTextureForKey(std::string(sheet) + ".webp"));
    }
    EXPECT_NE(TextureCache::getInstance()->getTextureForKey("background/main.jpg"), nullptr);

    framesUntil([&] { return completions > 0; });
    EXPECT_NEAR(now() - started, 2.55, 2.5 / 60);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(percentAtCompletion, 100);
}

TEST_F(LuLoaderTest, APictureThatNeverArrivesHoldsTheBarAtNinetyNineAndAHalf) {
    HeldDeliveries deliveries;
    startAttached(kStartupItems, 5);
    deliveries.deliver("ui1.webp");
    deliveries.deliver("background/main.jpg");
    // At 20 % a second, 8 s would make 160 %, so the bar has long been stopped by its limit. The
    // last half per cent is kept back for the missing picture.
    harness->runSeconds(8);
    EXPECT_FLOAT_EQ(percent(), 99.5f);
    EXPECT_TRUE(loader().isLoading());
    EXPECT_EQ(loader().getPending(), 1);
    EXPECT_EQ(completions, 0);

    // Late: the clock has long passed the end, so the load finishes at once.
    deliveries.deliver("ui2.webp");
    EXPECT_LE(framesUntil([&] { return completions > 0; }, 2), 2);
    // Also proves that the callback ran, as the value is -1 until then.
    EXPECT_FLOAT_EQ(percentAtCompletion, 100);
}

TEST_F(LuLoaderTest, APictureDeliveredWithoutTextureCountsButRegistersNoSheet) {
    HeldDeliveries deliveries;
    // The first item's picture does not exist although its plist does. It must still be counted
    // off when it is delivered, or the load would wait for ever.
    startAttached({{"missing.webp", "ui1.plist"}, {"ui2.webp", "ui2.plist"}}, 1);
    deliveries.deliver();
    EXPECT_EQ(loader().getPending(), 0);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("ui1-button"), nullptr)
        << "no texture, no sheet";
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("ui2-button"), nullptr);
    EXPECT_GT(framesUntil([&] { return completions > 0; }), 0);
}

TEST_F(LuLoaderTest, ASecondLoadWhileOneRunsIsIgnored) {
    HeldDeliveries deliveries;
    startAttached({}, 1);
    int second = 0;
    // The second call is refused as a whole: its list, its 5 s and its callback are all dropped,
    // not queued.
    loader().loadAssets(kStartupItems, 5, [&] { ++second; });
    EXPECT_EQ(deliveries.size(), 0u) << "nothing was asked for";
    framesUntil([&] { return completions > 0; });
    EXPECT_NEAR(now() - started, 0.75, 2.5 / 60) << "the first load's clock";
    // Longer than the 5 s of the refused load, so its callback would have come by now if it had
    // been kept.
    harness->runSeconds(6);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(LuLoaderTest, ALoaderWithoutParentReplacesTheSceneWithOneOfItsOwnAtFullOpacity) {
    engine::Scene* before = harness->runningScene();
    int done = 0;
    // The loader is not added to any layer here, which is what sends it down the path with its own
    // scene. There is nothing to fade in over, so it starts fully visible.
    loader().loadAssets({}, 1, [&] { ++done; });
    EXPECT_EQ(loader().getOpacity(), 255);
    harness->runFrames(1);
    engine::Scene* own = harness->runningScene();
    EXPECT_NE(own, before) << "replaced at once, without a transition";
    EXPECT_EQ(loader().getParent(), own);
    EXPECT_EQ(loader().getOpacity(), 255);
    EXPECT_GT(framesUntil([&] { return done > 0; }), 0);
}

TEST_F(LuLoaderTest, ALoadStartedDuringTheFadeOutStillFinishes) {
    startAttached({}, 1);
    framesUntil([&] { return completions > 0; });
    harness->runSeconds(0.1);  // the previous fade-out would detach the loader in 0.2 s
    int next = 0;
    loader().loadAssets({}, 1, [&] { ++next; });
    // The loader still hangs on the caller's layer. If the old fade-out were left running, it
    // would detach the loader after 0.2 s, well before the roughly 0.75 s this load needs. The 120
    // frames bound the wait at 2 s.
    EXPECT_GT(framesUntil([&] { return next > 0; }, 120), 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(LuLoaderTest, LoadsThroughTheTextureCacheOnItsWorkers) {
    // No deliveries are held here, so the pictures really are read and decoded. The one that does
    // not exist must not keep the load from finishing.
    startAttached({{"ui1.webp", "ui1.plist"}, {"nowhere.webp", "ui2.plist"}}, 1);
    // Decoding takes real time on the workers: give them some between frames.
    const int frames = framesUntil(
        [&] {
            // Simulated frames take hardly any real time, so without the sleep all 2000 could pass
            // before a worker is done. The limit allows for about 4 s of real waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return completions > 0;
        },
        2000);
    ASSERT_GT(frames, 0);
    EXPECT_NE(TextureCache::getInstance()->getTextureForKey("ui1.webp"), nullptr);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("ui1-tick"), nullptr);
}
