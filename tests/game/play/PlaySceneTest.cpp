/*
 * Plays levels headless from start to ending and checks what a player would meet: the clock,
 * stars, dialogs, warning sound, pauses, ad requests and saved progress. Tests steer the clock by
 * the length of single frames, then read the running play, its dialogs and the harness's recorded
 * calls. The frame interval is shared state, so a helper that changes it must put it back before
 * ordinary waits follow. Recorded sounds and ad requests add up over a test, so the counts are
 * totals and not counts since the last step. The play is looked up afresh after a transition,
 * because the running scene is then another one.
 */
#include "game/play/PlayScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "game/app/GameApplication.h"
#include "game/dialogs/ClearLevel.h"
#include "game/dialogs/Options.h"
#include "game/dialogs/Timeout.h"
#include "game/dialogs/Tutorial.h"
#include "tests/engine/FileSizeLimit.h"
#include "tests/game/play/PlayFixture.h"

using Request = engine::RecordingAdsPlugin::Request;

namespace {

// Adds to the fixture a frame of chosen length and short readings of the recorded sounds and ad
// requests, so tests can jump the clock and count what followed.
class PlaySceneTest : public play_test::PlayFixture {
protected:
    // One frame of `seconds`.
    void frameOf(double seconds) {
        // The interval is the time the next frame reports, so one long frame takes the clock down
        // in a single step. It goes back to a 60th at once, or later waits would run in steps of
        // `seconds`.
        harness.director().setAnimationInterval(seconds);
        harness.runFrames(1);
        harness.director().setAnimationInterval(1.0 / 60);
    }
    int dangerStarts() const { return effectsPlayed("sound/danger.mp3"); }
    // The kinds of the ad requests in the order they were made, so one comparison checks both what
    // was asked for and its sequence.
    std::vector<Request::Kind> adRequests() const {
        std::vector<Request::Kind> kinds;
        for (const auto& request : ads->getRequests())
            kinds.push_back(request.kind);
        return kinds;
    }
};

}  // namespace

// The order of the children matters: later ones are drawn over earlier ones, so the dialogs have
// to come after the picture, the strip and the HUD.
TEST_F(PlaySceneTest, BuildsThePictureTheStripTheHudAndTheDialogsInThatOrder) {
    PlayScene* scene = startPlay(3);
    ASSERT_NE(scene, nullptr);
    const auto& children = scene->getChildren();
    ASSERT_EQ(children.size(), 6u);
    EXPECT_EQ(children[0]->getName(), "PanZoomLayer");
    EXPECT_EQ(children[1]->getName(), "ObjectScroll");
    EXPECT_EQ(children[2]->getName(), "InGame");
    EXPECT_NE(dynamic_cast<ClearLevel*>(children[3].get()), nullptr);
    EXPECT_NE(dynamic_cast<Timeout*>(children[4].get()), nullptr);
    EXPECT_NE(dynamic_cast<Tutorial*>(children[5].get()), nullptr);
    EXPECT_EQ(namesToFind().size(), 10u);
    EXPECT_EQ(strip()->getRemainingSprite(), 10);
    EXPECT_FLOAT_EQ(picture()->getScale(), 1.0f);
    EXPECT_FALSE(child<Tutorial>()->isShown()) << "played before: no tutorial";
    EXPECT_LT(scene->getRemainingTime(), 180.0f) << "and the clock runs at once";
}

// The four cases sit on both sides of the two limits, which are inclusive: 120 s left gives 3
// stars and 119.9 gives 2, 60 s left gives 2 and 59.9 gives 1. Levels rise by one per case, so
// each clear opens a level that was not open before.
TEST_F(PlaySceneTest, TheTimeLeftAtTheLastFindGivesTheStarsThatAreKeptWithTheNextLevelOpened) {
    struct Case {
        int level;
        double lastFrame;  // seconds: the clock reads 180 less this at the last find
        int stars;
    } cases[] = {{1, 60.0, 3}, {2, 60.1, 2}, {3, 120.0, 2}, {4, 120.1, 1}};
    for (const Case& c : cases) {
        // Near 180 neighbouring floats are about 0.000015 apart, so taking off a microsecond
        // rounds back to 180. The finds before the last one therefore cost nothing, and the last
        // frame alone sets the reading.
        startPlayWithTheClockHeld(c.level);

        findAllInALastFrameOf(c.lastFrame);
        EXPECT_NEAR(play()->getRemainingTime(), 180 - c.lastFrame, 1e-4);
        EXPECT_TRUE(play()->isEnded());
        EXPECT_EQ(child<ClearLevel>()->getStar(), c.stars) << c.lastFrame;
        EXPECT_EQ(GameData::getInstance()->getStarFromLevel(c.level), c.stars) << c.lastFrame;
        EXPECT_EQ(GameData::getInstance()->getOpenedLevel(), c.level + 1);
    }
}

// However little room the disk has left when level 2 is cleared, the next start finds its stars
// and the opened level 3 together, or neither: never the stars with level 3 still locked.
TEST_F(PlaySceneTest, AClearOnAFullDiskSavesItsStarsAndTheUnlockTogetherOrNotAtAll) {
    engine::Settings* settings = engine::Settings::getInstance();
    GameData* data = GameData::getInstance();
    const std::string journal = settings->getDatabasePath() + "-wal";
    std::set<std::pair<int, int>> found;  // (stars, opened level) on the file after each clear
    // Runs 25 rounds, from no room at all to 12 KB in steps of 512 bytes, so that a write can be
    // cut short at many different points.
    for (rlim_t room = 0; room <= 12 * 1024; room += 512) {
        SCOPED_TRACE(room);
        // Each round starts again from no stars and level 2 opened. Otherwise a clear saved in an
        // earlier round would still be on the file and pass for this one's.
        settings->setIntegerForKey(GameData::starKey(IMAGE_MODE, 2), 0);
        settings->setIntegerForKey(GameData::openedLevelKey(IMAGE_MODE), 2);
        startPlayWithTheClockHeld(2);
        std::error_code ec;
        // Measured once the resets and the new play are behind, so `room` counts only what the
        // clear may add. A journal that does not exist sets the error code and counts as 0 bytes.
        const std::uintmax_t written = std::filesystem::file_size(journal, ec);
        {
            // The limit lives only in this block: it covers the find that clears the level and is
            // gone before the settings are reopened.
            FileSizeLimit full((ec ? 0 : written) + room);
            findAllInALastFrameOf(60.0);
        }
        ASSERT_TRUE(play()->isEnded());
        settings->reopen();  // what the next start reads
        const std::pair<int, int> stored{data->getStarFromLevel(2), data->getOpenedLevel()};
        // The 60 s frame leaves 120 s, worth 3 stars, so a saved clear reads (3, 3) and a lost one
        // (0, 2). A pair such as (3, 2) would mean that the two values were written apart.
        EXPECT_TRUE(stored == std::make_pair(0, 2) || stored == std::make_pair(3, 3))
            << stored.first << " stars, opened " << stored.second;
        found.insert(stored);
    }
    // Both outcomes must have occurred. If only one had, the range of room would not have reached
    // across the point where the save begins to fit, and the rounds would prove little.
    EXPECT_EQ(found.size(), 2u) << "the room ran from none to enough";
}

TEST_F(PlaySceneTest, TheClearedEndingShowsTheDialogAfterASecondThenTheInterstitials) {
    startPlay(2);
    findAll();
    EXPECT_EQ(strip()->getRemainingSprite(), 0);
    // The two waits close in on the one-second delay: nothing is shown after 0.95 s, and the
    // dialog is up after 1.05 s.
    harness.runSeconds(0.95);
    EXPECT_FALSE(child<ClearLevel>()->isShown());
    EXPECT_EQ(effectsPlayed("sound/clearlevel.mp3"), 0);
    harness.runSeconds(0.1);
    EXPECT_TRUE(child<ClearLevel>()->isShown());
    EXPECT_EQ(effectsPlayed("sound/clearlevel.mp3"), 1);
    EXPECT_TRUE(adRequests().empty());
    // At about 2.65 s the interstitial has been asked for, and by 3.15 s the loading of another
    // has followed it.
    harness.runSeconds(1.6);
    EXPECT_EQ(adRequests(), std::vector<Request::Kind>{Request::Kind::SHOW_INTERSTITIAL});
    harness.runSeconds(0.5);
    EXPECT_EQ(adRequests(), (std::vector<Request::Kind>{Request::Kind::SHOW_INTERSTITIAL,
                                                        Request::Kind::LOAD_INTERSTITIAL}));
    EXPECT_FALSE(child<Timeout>()->isShown());

    // The dialog's close leads to the next level, behind a loading screen.
    tapButton(child<ClearLevel>(), "closeButton");
    harness.runSeconds(1.5);
    PlayScene* next = afterTransition();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(GameData::getInstance()->getPlayingLevel(), 3);
    EXPECT_FALSE(next->isEnded());
}

TEST_F(PlaySceneTest, TheTimeOutShowsItsDialogAtOnceAndItsReplayStartsTheLevelAfresh) {
    startPlay(5);
    // Leaves 0.01 s on the clock, less than the 0.0167 s of an ordinary frame, so the play is
    // still running here and the very next frame ends it.
    frameOf(play()->getRemainingTime() - 0.01f);
    EXPECT_FALSE(play()->isEnded());
    harness.runFrames(1);
    PlayScene* timedOut = play();
    EXPECT_TRUE(timedOut->isEnded());
    EXPECT_TRUE(child<Timeout>()->isShown());
    EXPECT_EQ(effectsPlayed("sound/gameover.mp3"), 1);
    EXPECT_FLOAT_EQ(timedOut->getRemainingTime(), 180.0f) << "set back for the replay";
    harness.runSeconds(1.65);
    EXPECT_EQ(adRequests(), std::vector<Request::Kind>{Request::Kind::SHOW_INTERSTITIAL});
    harness.runSeconds(0.5);
    EXPECT_EQ(adRequests().size(), 2u);
    EXPECT_EQ(GameData::getInstance()->getOpenedLevel(), 0) << "nothing was cleared";

    tapButton(child<Timeout>(), "replayButton");
    // The replay button hides the dialog, and that hide resumes the old play before the new one
    // takes over. The old play must not start counting down again from its reset clock.
    harness.runSeconds(0.5);  // the hide, which resumes the play that holds it
    EXPECT_FLOAT_EQ(timedOut->getRemainingTime(), 180.0f) << "an ended play's clock stays";
    PlayScene* replay = afterTransition();
    ASSERT_NE(replay, nullptr);
    EXPECT_NE(replay, timedOut);
    EXPECT_EQ(GameData::getInstance()->getPlayingLevel(), 5);
    EXPECT_FALSE(replay->isEnded());
    EXPECT_LT(replay->getRemainingTime(), 180.0f);
    EXPECT_EQ(strip()->getRemainingSprite(), 10);
}

// The 1.1 s of waiting would not use up 3 s by itself, so the end has to come from the time taken
// off for the missed taps.
TEST_F(PlaySceneTest, ThreeMissedTapsAtThreeSecondsLeftEndThePlayAtTheNextFrame) {
    startPlay();
    frameOf(play()->getRemainingTime() - 3.0f);  // its wrong-tap check starts a window
    for (int i = 0; i < 3; ++i)
        harness.tap(emptyPoint());
    harness.runSeconds(1.1);
    EXPECT_TRUE(play()->isEnded());
    EXPECT_TRUE(child<Timeout>()->isShown());
}

TEST_F(PlaySceneTest, TheWarningLoopStartsOnceBelowTenSecondsAndStopsAtPauseAndAtTheEnd) {
    startPlay();
    // Lands exactly on 10 s to show that the limit is exclusive; the next frame, at about 9.98 s,
    // is the first to start the loop.
    frameOf(play()->getRemainingTime() - 10.0f);
    EXPECT_FLOAT_EQ(play()->getRemainingTime(), 10.0f);
    EXPECT_EQ(dangerStarts(), 0) << "not at 10 s";
    harness.runFrames(1);
    EXPECT_EQ(dangerStarts(), 1);
    EXPECT_TRUE(isPlaying("sound/danger.mp3"));
    for (const auto& call : harness.audio().getCalls()) {
        if (call.name == "sound/danger.mp3") {
            EXPECT_TRUE(call.flag) << "looping";
        }
    }
    harness.runSeconds(2);
    EXPECT_EQ(dangerStarts(), 1) << "started once";

    play()->pauseGame();
    EXPECT_FALSE(isPlaying("sound/danger.mp3"));
    const float paused = play()->getRemainingTime();
    // A minute is far more than the 8 s or so that are left, so a clock that still ran would have
    // ended the play.
    harness.runSeconds(60);
    EXPECT_FLOAT_EQ(play()->getRemainingTime(), paused) << "pause holds the clock";

    play()->resumeGame();
    harness.runFrames(1);
    EXPECT_EQ(dangerStarts(), 2) << "restarted on resume";
    EXPECT_LT(play()->getRemainingTime(), paused);

    // About 7.97 s remain after the resume, so 8 s is just enough to reach the time-out. The count
    // staying at 2 shows that the loop does not start again after the end.
    harness.runSeconds(8);
    EXPECT_TRUE(play()->isEnded());
    EXPECT_FALSE(isPlaying("sound/danger.mp3")) << "stopped at the time-out";
    EXPECT_EQ(dangerStarts(), 2);
}

TEST_F(PlaySceneTest, TheWarningLoopStopsWhenTheLevelIsCleared) {
    startPlayWithTheClockHeld();
    // A frame of 175 s leaves 5 s, so the warning starts and the level is cleared within the same
    // frame. One start with nothing left playing shows that the clear stops a loop that has only
    // just begun.
    findAllInALastFrameOf(175);
    EXPECT_EQ(dangerStarts(), 1) << "the last frame went below 10 s";
    EXPECT_FALSE(isPlaying("sound/danger.mp3"));
    EXPECT_EQ(child<ClearLevel>()->getStar(), 1);
}

TEST_F(PlaySceneTest, WithSoundOffTheWarningIsTriedAgainEachFrame) {
    startPlay();
    engine::Settings::getInstance()->setBoolForKey("Sound", false);
    // The clock is below 10 s for four frames with the sound off. An attempt that makes no sound
    // must not count as the one start, or the warning would stay silent once the sound is back.
    frameOf(play()->getRemainingTime() - 5.0f);
    harness.runFrames(3);
    EXPECT_EQ(dangerStarts(), 0);
    engine::Settings::getInstance()->setBoolForKey("Sound", true);
    harness.runFrames(3);
    EXPECT_EQ(dangerStarts(), 1) << "it starts once the sound is back on";
}

TEST_F(PlaySceneTest, ThePauseButtonHoldsTheClockBehindTheOptionsUntilTheyClose) {
    startPlay();
    tapButton(hud(), "PauseButton");
    EXPECT_EQ(effectsPlayed("sound/tap_button.mp3"), 1);
    Options* options = dynamic_cast<Options*>(hud()->getChildren().back().get());
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isShown());
    const float paused = play()->getRemainingTime();
    harness.runSeconds(60);
    EXPECT_FLOAT_EQ(play()->getRemainingTime(), paused);

    harness.tap(emptyPoint());
    EXPECT_EQ(strip()->getRemainingSprite(), 10) << "the dialog takes the picture's taps";
    tapButton(options, "closeButton");
    // The clock stays held for the whole fade and not just until the tap: at 0.45 s it has not
    // moved, and by 0.65 s the dialog is gone and time runs.
    harness.runSeconds(0.45);
    EXPECT_FLOAT_EQ(play()->getRemainingTime(), paused) << "still fading out";
    harness.runSeconds(0.2);
    EXPECT_FALSE(options->isShown());
    EXPECT_LT(play()->getRemainingTime(), paused) << "the clock runs again";
}

// Another app, a hidden page or a phone turned upright: the player comes back to the options
// dialog, with the clock where it was and the warning loop stopped, and resumes from there.
TEST_F(PlaySceneTest, ARunningPlayComesBackFromTheBackgroundPausedUntilThePlayerResumesIt) {
    GameApplication application;
    startPlayWithTheClockHeld();
    // Each call takes 5 s, so 35 of them take 175 from the held 180.
    for (int i = 0; i < 35; ++i)
        play()->reduceTime();  // 5 s left: the warning loops
    // Starting with the clock held leaves frames a microsecond long, and only the find-all helper
    // puts them back. This test does not call it, so it restores them itself before the waits
    // below.
    harness.director().setAnimationInterval(1.0 / 60);
    harness.runFrames(2);
    ASSERT_TRUE(isPlaying("sound/danger.mp3"));

    application.applicationDidEnterBackground();
    EXPECT_FALSE(isPlaying("sound/danger.mp3"));
    application.applicationWillEnterForeground();
    harness.runSeconds(0.4);
    Options* options = dynamic_cast<Options*>(hud()->getChildren().back().get());
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isShown());
    const float paused = play()->getRemainingTime();
    harness.runSeconds(3);
    EXPECT_FLOAT_EQ(play()->getRemainingTime(), paused);

    tapButton(options, "closeButton");
    harness.runSeconds(0.6);
    EXPECT_LT(play()->getRemainingTime(), paused) << "resumed by the player";
}

// What already holds the clock stays as it is: no options dialog over the tutorial or an
// ending, and a paused play keeps its one dialog.
TEST_F(PlaySceneTest, ABackgroundLeavesATutorialAPausedOrAnEndedPlayAsItIs) {
    GameApplication application;
    struct Case {
        const char* what;
        std::function<void()> start;
        bool optionsShown;
    };
    // The starts are stored as functions and run inside the loop, since starting one play replaces
    // the one before it.
    const Case cases[] = {
        {"tutorial", [&] { startPlay(1, IMAGE_MODE, /*playedBefore=*/false); }, false},
        {"paused",
         [&] {
             startPlay();
             tapButton(hud(), "PauseButton");
             harness.runSeconds(0.4);
         },
         true},
        {"cleared",
         [&] {
             // One frame after the last find the play has ended but its dialog is still about a
             // second away. That is the moment when an ended play could be mistaken for a running
             // one.
             startPlay();
             findAll();
             harness.runFrames(1);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.start();
        // Counted after the start because the paused case has already made this sound with its
        // button. Only a sound added by the trip to the background would change the number.
        const int taps = effectsPlayed("sound/tap_button.mp3");
        application.applicationDidEnterBackground();
        application.applicationWillEnterForeground();
        harness.runSeconds(0.4);
        auto* options = dynamic_cast<Options*>(hud()->getChildren().back().get());
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->isShown(), c.optionsShown);
        EXPECT_EQ(effectsPlayed("sound/tap_button.mp3"), taps);
        if (std::string(c.what) == "tutorial") {
            EXPECT_TRUE(child<Tutorial>()->isShown());
        }
    }
}

TEST_F(PlaySceneTest, TheFirstPlayHoldsTheClockUntilTheTutorialHasFadedOut) {
    // Reads false until a first play has started and true from then on, so true means that the
    // tutorial has had its turn.
    EXPECT_FALSE(GameData::getInstance()->isLoadedFirstTime());
    startPlay(1, IMAGE_MODE, /*playedBefore=*/false);
    EXPECT_TRUE(GameData::getInstance()->isLoadedFirstTime()) << "recorded at once";
    Tutorial* tutorial = child<Tutorial>();
    EXPECT_TRUE(tutorial->isShown());
    harness.runSeconds(30);
    EXPECT_FLOAT_EQ(play()->getRemainingTime(), 180.0f);

    // The top-most object is used because a tap there would find it if the tap reached the
    // picture. Its staying visible shows that the tutorial kept the tap, which also begins its
    // fade.
    const std::string name = namesTopMostFirst().front();
    harness.tap(pointOn(name));
    EXPECT_TRUE(objectSprite(name)->isVisible()) << "the tutorial took the tap";
    harness.runSeconds(0.45);
    EXPECT_FLOAT_EQ(play()->getRemainingTime(), 180.0f) << "still fading out";
    harness.runSeconds(0.1);
    EXPECT_FALSE(tutorial->isShown());
    EXPECT_LT(play()->getRemainingTime(), 180.0f);

    // The next play starts its clock at once.
    play()->replayGame();
    PlayScene* replay = afterTransition();
    EXPECT_FALSE(child<Tutorial>()->isShown());
    EXPECT_LT(replay->getRemainingTime(), 180.0f);
}

TEST_F(PlaySceneTest, ClearingInTheFrameTheClockRunsOutRunsTheClearedEndingOnly) {
    startPlayWithTheClockHeld(4);
    // The last find and the end of the time fall in the same frame, with the clock at 0. The clear
    // wins, and 0 s left still earns 1 star.
    findAllInALastFrameOf(180);
    EXPECT_FLOAT_EQ(play()->getRemainingTime(), 0.0f);
    harness.runSeconds(3);
    EXPECT_TRUE(child<ClearLevel>()->isShown());
    EXPECT_FALSE(child<Timeout>()->isShown());
    EXPECT_EQ(effectsPlayed("sound/gameover.mp3"), 0);
    EXPECT_EQ(effectsPlayed("sound/clearlevel.mp3"), 1);
    EXPECT_EQ(GameData::getInstance()->getStarFromLevel(4), 1);
    // One ending makes two requests, a show and a load, so a time-out running as well would have
    // brought the total to four.
    EXPECT_EQ(adRequests().size(), 2u) << "one ending's interstitials";
}

TEST_F(PlaySceneTest, APlayThatHasEndedStaysEndedWhenADialogResumesIt) {
    startPlay(6);
    findAll();
    const float left = play()->getRemainingTime();
    // An ended play has to ignore both calls: resuming must not restart the clock or repeat the
    // ending, and pausing must not open the options.
    play()->resumeGame();  // as a dialog's hide does
    harness.runSeconds(5);
    EXPECT_FLOAT_EQ(play()->getRemainingTime(), left);
    EXPECT_EQ(effectsPlayed("sound/clearlevel.mp3"), 1) << "the cleared ending ran once";
    EXPECT_EQ(adRequests().size(), 2u);
    play()->pauseGame();
    EXPECT_FALSE(dynamic_cast<Options*>(hud()->getChildren().back().get())->isShown())
        << "nothing to pause";
}

TEST_F(PlaySceneTest, NextLevelAndReplayBuildANewPlayAndTheLastLevelHasNoNext) {
    // Level 12 is the last, so asking for the next one there keeps the level and the scene, while
    // a replay builds a new scene for the same level.
    struct Case {
        int level;
        bool next;  // playNextLevel, else replayGame
        int expectedLevel;
        bool newScene;
    } cases[] = {
        {3, true, 4, true}, {11, true, 12, true}, {12, true, 12, false}, {7, false, 7, true}};
    for (const Case& c : cases) {
        PlayScene* before = startPlay(c.level);
        c.next ? before->playNextLevel() : before->replayGame();
        // From here `before` is only compared as an address and not used as an object, since its
        // scene may be gone after the transition.
        PlayScene* after = afterTransition();
        EXPECT_EQ(GameData::getInstance()->getPlayingLevel(), c.expectedLevel) << c.level;
        EXPECT_EQ(after != before, c.newScene) << c.level;
        EXPECT_EQ(strip()->getRemainingSprite(), 10);
    }
}
