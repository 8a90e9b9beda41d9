/*
 * Checks view scaling and then the frame loop: the director tests queue a scene, step mainLoop by
 * hand and read back update counts, the log of entries and exits, the renderer's counters or the
 * texture cache. runWithScene and replaceScene only queue a scene; it reaches the stage in the
 * next mainLoop, so nothing can be expected of it before that call. A virtual clock stands in for
 * real time, which makes frame lengths exact. The letterbox test needs no director and works on
 * views alone.
 */
#include "engine/runtime/Director.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/render/TextureCache.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/render/sdl/PngWriter.h"
#include "engine/render/sdl/RendererBackends.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/View.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TempDir.h"
#include "tests/engine/PixelTestTools.h"

using namespace engine;

namespace {

class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the view and the first frame exist, so that frame times come from the
        // virtual clock.
        Clock::install(clock);
        view = HeadlessView::create({1280, 720});
        view->setDesignResolutionSize(1420, 800, ResolutionPolicy::SHOW_ALL);
        director->setView(view);
    }
    void TearDown() override {
        // The director goes first, while the virtual clock is still installed and the log member
        // still exists for scenes that write their exit to it.
        Director::destroyInstance();
        Clock::install(nullptr);
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    // Fetched anew for each test, since gtest builds a new fixture object each time; after
    // TearDown the pointer dangles.
    Director* director = Director::getInstance();
    Ptr<HeadlessView> view;
    std::vector<std::string> log;  // outlives the scenes, which the director drops at tear-down
};

// Counts its updates and notes when it enters and leaves the stage.
class UpdateProbe : public Scene {
public:
    // The log is borrowed, not owned, and must outlive the probe. It is set before the probe is
    // handed out, so onEnter can use it unchecked.
    static Ptr<UpdateProbe> create(std::vector<std::string>* log, const std::string& name) {
        Ptr<UpdateProbe> p(new UpdateProbe());
        p->init();
        p->_log = log;
        p->setName(name);
        return p;
    }
    void onEnter() override {
        Scene::onEnter();
        _log->push_back("enter " + getName());
        // Scenes enter at the start of a frame, ahead of its updates, so a probe scheduled here
        // already counts the frame it enters in.
        scheduleUpdate();
    }
    void onExit() override {
        // There is no unscheduling here: a replaced probe's count stays put because leaving the
        // stage already stops its updates.
        Scene::onExit();
        _log->push_back("exit " + getName());
    }
    void update(float dt) override {
        ++updates;
        lastDt = dt;
    }
    int updates = 0;
    float lastDt = 0;

private:
    std::vector<std::string>* _log = nullptr;
};

}  // namespace

TEST(RuntimeView, ShowAllLetterboxesTheDesignArea) {
    // The scale is the smaller of the two frame-to-design ratios. In the first case 1280 / 1420 is
    // 0.901 and 720 / 800 is 0.9, so 0.9 wins; the width becomes 1420 * 0.9 = 1278 and the two
    // spare pixels are split between the sides.
    struct Case {
        Size frame, design;
        Rect viewport;
        float scale;
    } cases[] = {
        {{1280, 720}, {1420, 800}, {1, 0, 1278, 720}, 0.9f},  // a pixel left and right
        {{1024, 768}, {1200, 900}, {0, 0, 1024, 768}, 1024.f / 1200},
        {{800, 800}, {1200, 900}, {0, 100, 800, 600}, 800.f / 1200},  // bars top and bottom
        {{2000, 800}, {1420, 800}, {290, 0, 1420, 800}, 1},           // bars left and right
    };
    for (const Case& c : cases) {
        auto view = HeadlessView::create(c.frame);
        view->setDesignResolutionSize(c.design.width, c.design.height, ResolutionPolicy::SHOW_ALL);
        EXPECT_NEAR(view->getScaleX(), c.scale, 1e-4);
        // Compared exactly, unlike the values around it: both axes must use one and the same
        // factor, or pictures would be stretched.
        EXPECT_EQ(view->getScaleX(), view->getScaleY());
        EXPECT_NEAR(view->getViewport().origin.x, c.viewport.origin.x, 0.01);
        EXPECT_NEAR(view->getViewport().origin.y, c.viewport.origin.y, 0.01);
        EXPECT_NEAR(view->getViewport().size.width, c.viewport.size.width, 0.01);
        EXPECT_NEAR(view->getViewport().size.height, c.viewport.size.height, 0.01);
        // The bars lie outside the design area, so the whole design is visible whatever the
        // frame's shape.
        EXPECT_EQ(view->getVisibleSize(), c.design);
        EXPECT_EQ(view->getVisibleOrigin(), Vec2::ZERO);
    }
    // A frame point in the letterbox: the design area's bottom-left, and its top-right.
    auto view = HeadlessView::create({2000, 800});
    view->setDesignResolutionSize(1420, 800, ResolutionPolicy::SHOW_ALL);
    // Frame y runs down and design y runs up, so the frame's bottom row, 800, is design 0. The
    // left bar is (2000 - 1420) / 2 = 290 wide.
    EXPECT_EQ(view->convertFrameToDesign({290, 800}), Vec2(0, 0));
    EXPECT_EQ(view->convertFrameToDesign({1710, 0}), Vec2(1420, 800));
}

TEST_F(DirectorFixture, SceneReplacementTakesEffectAtTheStartOfTheNextFrame) {
    auto first = UpdateProbe::create(&log, "first");
    director->runWithScene(first);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    director->mainLoop();
    EXPECT_EQ(director->getRunningScene(), first.get());
    EXPECT_EQ(first->updates, 1);

    auto second = UpdateProbe::create(&log, "second");
    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), first.get());
    director->mainLoop();
    EXPECT_EQ(director->getRunningScene(), second.get());
    EXPECT_EQ(first->updates, 1);  // left the stage before the frame's updates
    EXPECT_EQ(second->updates, 1);
    EXPECT_FALSE(first->isRunning());
    // The old scene leaves before the new one enters, so the two are never on stage together in a
    // plain replacement.
    EXPECT_EQ(log, (std::vector<std::string>{"enter first", "exit first", "enter second"}));
}

TEST_F(DirectorFixture, HeadlessFramesLastExactlyTheIntervalAndAdvanceTheVirtualClock) {
    auto scene = UpdateProbe::create(&log, "s");
    director->setAnimationInterval(1.0 / 30);
    director->runWithScene(scene);
    const double start = clock->monotonicSeconds();
    for (int i = 0; i < 30; ++i)
        director->mainLoop();
    EXPECT_FLOAT_EQ(scene->lastDt, 1.0f / 30);
    // Thirty frames of 1/30 s add up to one second; the tolerance covers the rounding of the sum.
    EXPECT_NEAR(clock->monotonicSeconds() - start, 1.0, 1e-6);
    EXPECT_EQ(director->getTotalFrames(), 30u);

    director->stopAnimation();
    // While stopped, a call to mainLoop runs no update, so the count stays at 30 until
    // startAnimation.
    director->mainLoop();
    EXPECT_EQ(scene->updates, 30);
    director->startAnimation();
    director->mainLoop();
    EXPECT_EQ(scene->updates, 31);
}

TEST_F(DirectorFixture, AFrameRunsTasksThenUpdatesThenDraws) {
    auto scene = UpdateProbe::create(&log, "s");
    director->runWithScene(scene);
    director->mainLoop();
    // The cast is unchecked and holds only while the director draws through a NullRenderer; a test
    // that calls setRenderer could not use it.
    auto* renderer = static_cast<NullRenderer*>(director->getRenderer());
    EXPECT_EQ(renderer->getFrameCount(), 1);
    EXPECT_EQ(renderer->getViewport(), view->getViewport());

    // Starts at -1 to tell a task that never ran from one that ran before any update.
    int updatesWhenTaskRan = -1;
    director->getScheduler()->performFunctionInMainThread(
        [&] { updatesWhenTaskRan = scene->updates; });
    scene->addChild(ColorLayer::create({10, 20, 30, 255}));
    director->mainLoop();
    // The first frame left the count at 1. Had the task run after the second frame's updates, it
    // would have seen 2.
    EXPECT_EQ(updatesWhenTaskRan, 1);
    EXPECT_EQ(renderer->getDrawCallCount(), 1);  // the opaque colour layer
    EXPECT_EQ(renderer->getFrameCount(), 2);
}

TEST_F(DirectorFixture, EndStopsTheLoop) {
    auto scene = UpdateProbe::create(&log, "s");
    director->runWithScene(scene);
    director->mainLoop();
    director->end();
    EXPECT_TRUE(director->isEndRequested());
    director->mainLoop();
    EXPECT_EQ(scene->updates, 1);
}

// The pictures of a scene that has gone leave the texture cache, unless something else still holds
// them (a sheet's frames, a later scene, a caller).
TEST_F(DirectorFixture, APictureOnlyAGoneSceneUsedLeavesTheTextureCache) {
    RendererBackends::installPictureAndTextServices();
    TempDir temp("hs-director");
    // Full paths find the files without a search path, and the same strings serve as the cache
    // keys below.
    const std::string gone = (temp.root() / "gone.png").string();
    const std::string held = (temp.root() / "held.png").string();
    ASSERT_TRUE(PngWriter::write(pixel_test::solidImage(4, 4, {200, 0, 0, 255}), gone));
    ASSERT_TRUE(PngWriter::write(pixel_test::solidImage(4, 4, {0, 200, 0, 255}), held));
    TextureCache* cache = TextureCache::getInstance();
    {
        // The block drops this test's own reference. Kept any longer, it would hold the scene and
        // its sprites alive after the replacement, and the picture would rightly stay cached.
        Ptr<Scene> first = Scene::create();
        first->addChild(Sprite::create(gone));
        first->addChild(Sprite::create(held));
        director->runWithScene(first);
    }
    director->mainLoop();
    // Taken while the scene still holds the picture; from here on this reference alone keeps it in
    // use once the scene is gone.
    Ptr<Texture> holder(cache->getTextureForKey(held));
    // Shows that the picture was cached at all, so that the null further down means it was
    // removed.
    ASSERT_NE(cache->getTextureForKey(gone), nullptr);

    director->replaceScene(Scene::create());
    director->mainLoop();  // the first scene leaves the stage and is freed
    director->mainLoop();
    EXPECT_EQ(cache->getTextureForKey(gone), nullptr);
    EXPECT_EQ(cache->getTextureForKey(held), holder.get());
}
