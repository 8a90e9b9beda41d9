/*
 * Plays through the main menu as a player would: switches, buttons, the advertising pop-up, the
 * panels and the back key. State passes between menus by way of the stored settings and the shared
 * game data, so a test prepares these before it starts a menu and reads them again after its taps.
 * Sound is judged by the calls the harness records, and timed behaviour by running frames or
 * moving the wall clock. A test that starts a second menu checks what must survive the change of
 * scene.
 */
#include "game/menus/MenuScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/ui/CheckBox.h"
#include "game/app/LuFramework.h"
#include "game/dialogs/Reset.h"
#include "game/moregames/AdPopUp.h"
#include "game/moregames/GameCenterScene.h"
#include "game/services/LuLoader.h"
#include "tests/game/menus/HomeFixture.h"

using engine::Vec2;

namespace {

constexpr const char* kTrack = "sound/background.mp3";
constexpr const char* kTap = "sound/tap_button.mp3";

class MenuSceneTest : public home_test::HomeFixture {
protected:
    // Null both when the node is missing and when it is of another type.
    engine::CheckBox* checkBox(const std::string& name) const {
        return dynamic_cast<engine::CheckBox*>(node(name));
    }
    AdPopUp* popUp() const { return dynamic_cast<AdPopUp*>(node("adPopUp")); }
    engine::Settings& settings() const { return *engine::Settings::getInstance(); }
};

}  // namespace

TEST_F(MenuSceneTest, AFreshInstallShowsBothSwitchesOnPlaysTheTrackAndZeroesTheProgress) {
    MenuScene* menu = startMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getName(), "MenuScene");
    EXPECT_TRUE(checkBox("musicCheckBox")->isSelected());
    EXPECT_TRUE(checkBox("soundCheckBox")->isSelected());
    EXPECT_EQ(harness.audio().getMusic().name, kTrack);
    EXPECT_TRUE(harness.audio().getMusic().loop);
    EXPECT_TRUE(harness.audio().isMusicPlaying());

    // The entries themselves are examined, because reading a key with a default could not tell a
    // stored zero from a missing key. Three modes with one opened-level key and twelve star keys
    // each make 39 keys.
    const engine::ValueMap entries = settings().getAllEntries();
    for (int mode : {RANDOM_MODE, IMAGE_MODE, SILHOUETTE_MODE}) {
        EXPECT_EQ(entries.count(GameData::openedLevelKey(mode)), 1u);
        for (int level = 1; level <= 12; ++level)
            EXPECT_EQ(entries.count(GameData::starKey(mode, level)), 1u);
    }
    EXPECT_EQ(entries.count("IS_LOADED_FIRST_TIME"), 0u) << "not played yet";

    // Well past the half second or so after which the pop-up opens for a player who has played
    // before.
    harness.runSeconds(1);
    EXPECT_FALSE(popUp()->isVisible()) << "never on the first menu after install";
}

TEST_F(MenuSceneTest, TheButtonsStandStackedUnderTheCentreAndTheSwitchesInTheCorner) {
    startMenu();
    const engine::Size visible = harness.director().getVisibleSize();
    const engine::Rect play = node("playButton")->getBoundingBox();
    const engine::Rect reset = node("resetButton")->getBoundingBox();
    const engine::Rect more = node("moreGamesButton")->getBoundingBox();
    // The y axis points up, so a top edge on the centre line puts the whole button below it.
    EXPECT_FLOAT_EQ(play.getMaxY(), visible.height / 2) << "the play button's top on the centre";
    // The step between two centres is the play button's height plus 20, for both pairs. With a
    // height of 100 the centres would lie 120 apart.
    EXPECT_FLOAT_EQ(play.getMidY() - reset.getMidY(), play.size.height + 20);
    EXPECT_FLOAT_EQ(reset.getMidY() - more.getMidY(), play.size.height + 20);
    for (const engine::Rect& box : {play, reset, more})
        EXPECT_FLOAT_EQ(box.getMidX(), visible.width / 2);

    const engine::Rect music = node("musicCheckBox")->getBoundingBox();
    const engine::Rect sound = node("soundCheckBox")->getBoundingBox();
    // The music switch sits 10 in from the top and right edges, and the sound switch hangs 5 below
    // it on the same right edge.
    EXPECT_FLOAT_EQ(music.getMaxX(), visible.width - 10);
    EXPECT_FLOAT_EQ(music.getMaxY(), visible.height - 10);
    EXPECT_FLOAT_EQ(sound.getMaxX(), visible.width - 10);
    EXPECT_FLOAT_EQ(music.getMinY() - sound.getMaxY(), 5);
}

TEST_F(MenuSceneTest, MusicOffStartsTheTrackPausedAndSwitchingItOnResumesIt) {
    // Stored before the menu starts, since the menu takes the switch's first state and the track's
    // from it.
    settings().setBoolForKey("Music", false);
    startMenu();
    EXPECT_FALSE(checkBox("musicCheckBox")->isSelected());
    EXPECT_EQ(harness.audio().getMusic().name, kTrack) << "the track exists";
    EXPECT_TRUE(harness.audio().getMusic().paused);

    tapNode("musicCheckBox");
    // The default given is the opposite of the value expected, so a key that was not stored fails
    // the check. The same holds for the other switch readings below.
    EXPECT_TRUE(settings().getBoolForKey("Music", false));
    EXPECT_FALSE(harness.audio().getMusic().paused);
    // The one call is the one made when the menu started; a second would mean the track began
    // again from its start.
    EXPECT_EQ(callsOf("playMusic", kTrack), 1) << "resumed, not started again";

    tapNode("musicCheckBox");
    EXPECT_FALSE(settings().getBoolForKey("Music", true));
    EXPECT_TRUE(harness.audio().getMusic().paused);
}

TEST_F(MenuSceneTest, AReturnToTheMenuLeavesAPlayingTrackAlone) {
    startMenu();
    // A second menu scene takes the place of the first while the track is playing.
    harness.runScene(MenuScene::createScene());
    harness.runSeconds(1);
    EXPECT_EQ(callsOf("playMusic", kTrack), 1);
    EXPECT_TRUE(harness.audio().isMusicPlaying());
}

TEST_F(MenuSceneTest, TheSoundSwitchStoresItsStateAndTicksOnlyWhenSwitchedOn) {
    startMenu();
    // Drops the calls made while the menu started, so the counts below belong to the two taps
    // alone.
    harness.audio().clearCalls();
    tapNode("soundCheckBox");
    EXPECT_FALSE(settings().getBoolForKey("Sound", true));
    EXPECT_EQ(callsOf("playEffect", kTap), 0) << "switched off before the tick";

    tapNode("soundCheckBox");
    EXPECT_TRUE(settings().getBoolForKey("Sound", false));
    EXPECT_EQ(callsOf("playEffect", kTap), 1);
}

TEST_F(MenuSceneTest, ThePopUpShowsAfterAPlayAtMostOncePerInterval) {
    // Without this mark the menu counts as the first after an install, and no pop-up comes.
    GameData::getInstance()->setLoaded();  // played before
    startMenu();
    ASSERT_TRUE(popUp()->isGotAd()) << "the seed catalog's pictures are on the device";
    // The two checks enclose the moment of opening: still hidden after 0.4 s, visible after 0.6 s.
    harness.runSeconds(0.4);
    EXPECT_FALSE(popUp()->isVisible());
    harness.runSeconds(0.2);
    EXPECT_TRUE(popUp()->isVisible());
    const double shownAt = settings().getDoubleForKey("LAST_POP_UP_TIME", 0);
    // The time of opening is stored in whole seconds of the wall clock. It is what a later menu
    // has to measure the interval from, since the pop-up itself goes with its scene.
    EXPECT_DOUBLE_EQ(shownAt, static_cast<double>(harness.clock().wallTime().seconds));
    // This brings the total to 7.5 s. Opened at about 0.5 s and shown for 6.8 s, the pop-up closes
    // at about 7.3 s.
    harness.runSeconds(6.9);
    EXPECT_FALSE(popUp()->isVisible()) << "hidden 6.8 s after it opened";

    // A new menu within the interval: no pop-up.
    harness.clock().advanceWallClock(170);
    startMenu();
    harness.runSeconds(1);
    EXPECT_FALSE(popUp()->isVisible());

    // The jumps of 170 s and 20 s put one menu on each side of the interval's end, so the first
    // stays without a pop-up and the second shows one.
    harness.clock().advanceWallClock(20);  // 190 s after it opened
    startMenu();
    harness.runSeconds(1);
    EXPECT_TRUE(popUp()->isVisible());
}

TEST_F(MenuSceneTest, WhileAPanelOrThePopUpIsShownTheMenuButtonsDoNotReact) {
    GameData::getInstance()->setLoaded();
    startMenu();
    harness.runSeconds(0.6);
    ASSERT_TRUE(popUp()->isVisible());
    // The points are taken once, and the taps below then go to whatever lies on top there. Tapping
    // at a point is what shows whether a panel lets a touch through to the menu.
    const Vec2 play = centreOf("playButton");
    const Vec2 reset = centreOf("resetButton");
    const Vec2 more = centreOf("moreGamesButton");
    harness.tap(play);
    EXPECT_FALSE(modeOption()->isShown()) << "under the pop-up";
    // Closed by hand, as it would otherwise cover the buttons needed next.
    popUp()->hide();

    // The reset dialog's buttons stand apart from the play and more-games buttons.
    tapNode("resetButton");
    auto* resetDialog = dynamic_cast<Reset*>(node("resetDialog"));
    ASSERT_TRUE(resetDialog->isShown());
    harness.runSeconds(0.5);
    harness.tap(play);
    harness.tap(more);
    EXPECT_FALSE(modeOption()->isShown());
    EXPECT_FALSE(LuLoader::getInstance()->isLoading());
    resetDialog->hide();
    harness.runSeconds(0.6);

    tapNode("playButton");
    ASSERT_TRUE(modeOption()->isShown());
    harness.runSeconds(0.5);
    // The reset button's row, 250 to the right. A touch that fell through the mode panel must not
    // bring up the reset dialog.
    harness.tap({reset.x + 250, reset.y});  // on the panel, beside its buttons
    harness.tap(more);
    EXPECT_FALSE(resetDialog->isShown());
    EXPECT_FALSE(LuLoader::getInstance()->isLoading());
}

TEST_F(MenuSceneTest, TheMoreGamesButtonGoesThroughTheLoadersOwnScene) {
    startMenu();
    tapNode("moreGamesButton");
    // Two frames are enough for the scene change, far fewer than the loader needs to finish.
    harness.runFrames(2);
    EXPECT_TRUE(LuLoader::getInstance()->isLoading());
    EXPECT_EQ(running<MenuScene>(), nullptr) << "the loader's scene replaced the menu at once";
    ASSERT_TRUE(runUntil<GameCenterScene>(3));
    harness.runSeconds(1);
    EXPECT_NE(running<GameCenterScene>(), nullptr);
}

// A scene that leaves within a second of a back press takes the exit toast with it; the next
// press a second later must show the toast again, not end the game. Three ways to get there.
TEST_F(MenuSceneTest, ABackPressJustBeforeTheSceneLeavesLeavesNoSinglePressExit) {
    // Stays empty until an exit is requested, so a request with status 0 can be told from none at
    // all.
    std::optional<int> exitStatus;
    // Records the request instead of ending the test program. The function refers to a local
    // variable, so it is taken out again before the test returns.
    LuFramework::setProcessExit([&](int status) { exitStatus = status; });
    auto press = [&] { harness.pressKey(); };
    auto moreGames = [&] { tapNode("moreGamesButton"); };
    // The order differs from the first case: here the menu has already gone when the key is
    // pressed, so the toast belongs to the loader's scene.
    auto onTheLoadersScene = [&] {
        moreGames();
        harness.runFrames(2);
        ASSERT_EQ(running<MenuScene>(), nullptr) << "the loader's scene runs";
        press();
    };
    auto duringTheLevelsLoading = [&] {
        tapNode("playButton");
        harness.runSeconds(0.4);
        tapNode("modeOption/image-mode-button");
        harness.runSeconds(0.4);
        tapNode("modeOption/levelOption/level-image-1");
        harness.runSeconds(1.2);  // the overlay shows for 1.5 s before the play is built
        press();
    };
    // Each way performs one back press around a change of scene; the loop then waits and presses a
    // second time.
    struct Case {
        const char* way;
        std::function<void()> pressAndLeave;
    } cases[] = {
        {"back on the menu, then More Games", [&] { press(), moreGames(); }},
        {"back on the loader's own scene", onTheLoadersScene},
        {"back during the level panel's loading overlay", duringTheLevelsLoading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // Each way gets a framework of its own, destroyed at the end of the round, so the exit
        // toast of one way cannot influence the next.
        LuFramework::getInstance();
        startMenu();
        c.pressAndLeave();
        // More than the second within which a further press would end the game, and long enough
        // for each of the three ways to leave the menu.
        harness.runSeconds(2.5);
        EXPECT_EQ(running<MenuScene>(), nullptr) << "the scene went";
        press();
        EXPECT_FALSE(exitStatus);
        EXPECT_TRUE(LuFramework::isExitToastShowing()) << "the toast shows again";
        LuFramework::destroyInstance();
    }
    LuFramework::setProcessExit(nullptr);
}
