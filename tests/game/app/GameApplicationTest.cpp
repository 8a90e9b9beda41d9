/*
 * Launches the real application object against the headless harness and checks what it does to the
 * director, the view, the framework and the music. The fixture removes the framework its base
 * made, so that applicationDidFinishLaunching() has to bring up its own. Tests then change the
 * surroundings first (view, design size, view factory), launch, and run a frame before they look
 * at the running scene. The view factory and the framework are process-wide, so each test starts
 * from a known state of both.
 */
#include "game/app/GameApplication.h"

#include <gtest/gtest.h>

#include "engine/runtime/ApplicationFactory.h"
#include "engine/runtime/Director.h"
#include "engine/storage/Files.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/storage/Settings.h"
#include "engine/runtime/View.h"
#include "engine/runtime/ViewFactory.h"
#include "engine/scene/Scene.h"
#include "game/app/LuFramework.h"
#include "game/menus/LoadingScene.h"
#include "game/services/LuAudioManager.h"
#include "tests/game/LoaderTestKit.h"

namespace {

// The application launched as a platform shell launches it: the view is the shell's, if any.
class GameApplicationTest : public game_test::FrameworkFixture {
protected:
    // The base fixture and the members, the application among them, already exist when this body
    // runs; the framework is therefore dropped after the application is created but before any
    // test launches it.
    GameApplicationTest() {
        // The fixture's framework is not the application's: start from none.
        LuFramework::destroyInstance();
        // Half a second differs from the 1/60 that a launch sets, so the interval check cannot
        // pass on a value left by the harness.
        harness->director().setAnimationInterval(0.5);
    }
    // A test may have installed a lambda that refers to its own locals; it must not stay installed
    // once they are gone.
    ~GameApplicationTest() override { engine::ViewFactory::install(nullptr); }

    // The loading scene's pictures stay on their way: no decoding outlives the test's director.
    game_test::HeldDeliveries deliveries;
    // Declared after the deliveries, so it is destroyed before them and they are still held while
    // the application goes away.
    std::unique_ptr<engine::Application> application = engine::createApplication();
};

}  // namespace

TEST_F(GameApplicationTest, IsTheRunningApplicationAndAsksForItsDrawingSurface) {
    ASSERT_NE(dynamic_cast<GameApplication*>(application.get()), nullptr);
    EXPECT_EQ(engine::Application::getInstance(), application.get());
    application->initContextAttributes();
    EXPECT_EQ(engine::View::getContextAttributes(), (engine::ContextAttributes{8, 8, 8, 8, 24, 8}));
}

TEST_F(GameApplicationTest, WithTheShellsViewItStartsTheLoadingSceneAfterTheFramework) {
    engine::View* shellView = harness->director().getView();
    ASSERT_TRUE(application->applicationDidFinishLaunching());
    EXPECT_EQ(harness->director().getView(), shellView) << "no second view";
    EXPECT_DOUBLE_EQ(harness->director().getAnimationInterval(), 1.0 / 60);
    // The launch only hands the scene over; it becomes the running one when a frame starts.
    harness->runFrames(1);
    engine::Scene* scene = harness->runningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<LoadingScene*>(scene->getChildren().front().get()), nullptr);
}

TEST_F(GameApplicationTest, TheFrameworkIsUpBeforeTheFirstSceneIsBuilt) {
    // The loading scene's layer is sized to the visible screen: the profile's design size, which
    // only the framework sets (the harness's own design size is different).
    harness->view().setDesignResolutionSize(100, 100, engine::ResolutionPolicy::SHOW_ALL);
    ASSERT_TRUE(application->applicationDidFinishLaunching());
    harness->runFrames(1);
    const auto& layer = harness->runningScene()->getChildren().front();
    EXPECT_EQ(layer->getContentSize(), engine::Size(1420, 800));
    EXPECT_EQ(LuFramework::getInstance()->resolutionFolder, "720p");
}

TEST_F(GameApplicationTest, WithoutAViewItMakesTheDesktopOne) {
    // The harness gave the director a view, and as long as there is one the launch does not ask
    // the factory.
    harness->director().setView(nullptr);
    std::string askedTitle;
    engine::Rect askedRect;
    float askedZoom = 0;
    engine::ViewFactory::install(
        [&](const std::string& title, const engine::Rect& rect, float zoom) {
            askedTitle = title, askedRect = rect, askedZoom = zoom;
            // The view takes the size that was asked for, which lets the frame size check below
            // show that this very view reached the director.
            return engine::Ptr<engine::View>(engine::HeadlessView::create(rect.size));
        });
    ASSERT_TRUE(application->applicationDidFinishLaunching());
    EXPECT_EQ(askedTitle, "My Game");
    EXPECT_EQ(askedRect.origin, engine::Vec2(0, 0));
    EXPECT_EQ(askedRect.size, engine::Size(1280, 720));
    EXPECT_FLOAT_EQ(askedZoom, 0.75f);
    ASSERT_NE(harness->director().getView(), nullptr);
    EXPECT_EQ(harness->director().getView()->getFrameSize(), engine::Size(1280, 720));
}

TEST_F(GameApplicationTest, WithoutAnyViewItDoesNotStart) {
    harness->director().setView(nullptr);
    // This factory is asked but has no view to give, which is the case where the launch must
    // report false.
    engine::ViewFactory::install(
        [](const std::string&, const engine::Rect&, float) { return engine::Ptr<engine::View>(); });
    EXPECT_FALSE(application->applicationDidFinishLaunching());
    // A frame is run so that a scene handed over in spite of the failure would show up as the
    // running one.
    harness->runFrames(1);
    EXPECT_EQ(harness->runningScene(), nullptr);
}

TEST_F(GameApplicationTest, BackgroundStopsTheLoopAndPausesTheMusicWhichResumesOnlyIfSwitchedOn) {
    ASSERT_TRUE(application->applicationDidFinishLaunching());
    harness->runFrames(2);
    LuAudioManager::getInstance()->playBackgroundMusic("sound/background.mp3", true);
    engine::RecordingAudioBackend& audio = harness->audio();
    ASSERT_TRUE(audio.isMusicPlaying());

    struct Case {
        bool musicSetting;
        bool playingAfterForeground;
    };
    // The first round leaves the music paused, so the second goes to the background with nothing
    // playing and must still resume the piece on return. The rounds share one play call and cannot
    // be read apart from each other.
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.musicSetting);
        engine::Settings::getInstance()->setBoolForKey("Music", c.musicSetting);
        application->applicationDidEnterBackground();
        EXPECT_FALSE(harness->director().isAnimating());
        EXPECT_FALSE(audio.isMusicPlaying());
        // Taken after the loop has stopped: three frames asked for in the background must add
        // nothing, and one after the return must add exactly one.
        const unsigned frames = harness->director().getTotalFrames();
        harness->runFrames(3);
        EXPECT_EQ(harness->director().getTotalFrames(), frames) << "the loop stands still";

        application->applicationWillEnterForeground();
        EXPECT_TRUE(harness->director().isAnimating());
        EXPECT_EQ(audio.isMusicPlaying(), c.playingAfterForeground);
        harness->runFrames(1);
        EXPECT_EQ(harness->director().getTotalFrames(), frames + 1);
    }
    EXPECT_EQ(audio.countCalls("playMusic"), 1) << "resumed where it paused, not restarted";
}
