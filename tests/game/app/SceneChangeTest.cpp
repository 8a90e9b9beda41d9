/*
 * Runs real scene changes in the headless harness and checks when the new screen takes over and
 * what is loaded ahead of it. One test walks through four screens in a row, each change starting
 * from the screen the last one reached. The other asks for two preparations and compares when
 * their callbacks run.
 */
#include "game/app/SceneChange.h"

#include "engine/render/TextureCache.h"
#include "game/menus/LoadingScene.h"
#include "game/moregames/GameCenterScene.h"
#include "game/play/PlayScene.h"
#include "tests/game/menus/HomeFixture.h"

namespace {

class SceneChangeTest : public home_test::HomeFixture {
protected:
    // Whether the running scene is built as `screen`: the layer or scene that screen is made of.
    bool shows(Screen screen) const {
        engine::Scene* scene = harness.runningScene();
        switch (screen) {
            case Screen::Loading:
                return running<LoadingScene>() != nullptr;
            case Screen::Menu:
                return running<MenuScene>() != nullptr;
            case Screen::Play:
                // The play is accepted in either form, as the running scene itself or as what
                // running() finds; the other screens count only through running().
                return scene && (dynamic_cast<PlayScene*>(scene) || running<PlayScene>());
            case Screen::GameCenter:
                return running<GameCenterScene>() != nullptr;
        }
        return false;
    }
};

TEST_F(SceneChangeTest, EachScreenIsReachedByItsNameThroughTheHalfSecondTransition) {
    playedBefore();
    GameData::getInstance()->setPlayingMode(IMAGE_MODE);
    GameData::getInstance()->setPlayingLevel(1);
    startMenu();
    // The menu is already up, so it comes third: each step is then a change to a screen not
    // showing.
    for (Screen screen : {Screen::GameCenter, Screen::Play, Screen::Menu, Screen::Loading}) {
        SCOPED_TRACE(static_cast<int>(screen));
        SceneChange::to(screen);
        harness.runFrames(2);
        EXPECT_FALSE(shows(screen)) << "the old screen stays while the transition runs";
        harness.runSeconds(SceneChange::kSeconds + 0.1);
        EXPECT_TRUE(shows(screen));
    }
}

TEST_F(SceneChangeTest, PreparingTheMenuDecodesItsBackgroundBeforeItIsReady) {
    // Drops unused textures first, so a background left in the cache cannot make the menu ready at
    // once.
    engine::TextureCache::getInstance()->removeUnusedTextures();
    bool menuReady = false, playReady = false;
    SceneChange::prepare(Screen::Menu, [&] { menuReady = true; });
    SceneChange::prepare(Screen::Play, [&] { playReady = true; });
    EXPECT_TRUE(playReady) << "a screen with nothing to load ahead is ready at once";
    EXPECT_FALSE(menuReady) << "the background is decoded off the main thread first";
    harness.runFrames(3);
    EXPECT_TRUE(menuReady);
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey("background/main.jpg"),
              nullptr);
}

}  // namespace
