// The dialogs as the play holds them: the cleared and time-out dialogs and the tutorial of the
// play scene, the options dialog of its HUD.

#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "game/dialogs/ClearLevel.h"
#include "game/dialogs/Options.h"
#include "game/dialogs/Timeout.h"
#include "game/dialogs/Tutorial.h"
#include "game/menus/MenuScene.h"
#include "tests/game/dialogs/DialogFixture.h"

using engine::Vec2;

namespace {

const char* const kMenuBackground = "background/main.jpg";

// Finds the dialogs inside the running play and touches their buttons by name. Nothing here
// creates a dialog, so a test calls startPlay() before using these helpers.
class PlayDialogsTest : public dialog_test::DialogFixture {
protected:
    template <typename T>
    T& dialog() const {
        T* found = findBelow<T>(play());
        EXPECT_NE(found, nullptr);
        return *found;
    }
    template <typename T>
    T& shown() {
        // Shows the dialog directly, without the game event that would normally open it, then runs
        // 0.4 s of frames before the test goes on to tap.
        T& found = dialog<T>();
        found.show();
        harness.runSeconds(0.4);
        return found;
    }
    static engine::Node& button(engine::Node& dialog, const std::string& name) {
        // The search starts at the dialog, not the scene, because several dialogs of one play have
        // a "closeButton".
        engine::Node* found = engine::Harness::findNode(&dialog, name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    engine::Node& pauseButton() const { return *harness.findNode("InGame/PauseButton"); }
};

}  // namespace

TEST_F(PlayDialogsTest, AShownDialogKeepsTapsFromThePictureAndTheHud) {
    startPlay(1);
    const std::string object = namesToFind().front();
    // The point is taken while the picture is still uncovered; the same world point is tapped
    // again below the dialog.
    const Vec2 onObject = pointOn(object);
    shown<ClearLevel>().setStar(100);
    const int left = strip()->getRemainingSprite();
    harness.tap(onObject);
    // A node's position is in its parent's space, so the parent converts it to the world point
    // that a tap takes.
    harness.tap(pauseButton().getParent()->convertToWorldSpace(pauseButton().getPosition()));
    harness.runSeconds(0.5);
    EXPECT_EQ(strip()->getRemainingSprite(), left) << "the object below was not found";
    EXPECT_FALSE(dialog<Options>().isVisible()) << "the pause button below did not react";
}

TEST_F(PlayDialogsTest, ClosingTheClearedDialogCoversTheScreenAndAsksForTheNextLevelOnce) {
    startPlay(4);
    ClearLevel& cleared = shown<ClearLevel>();
    engine::Node& loading = *cleared.getChildByName("loadingLayer");
    tapNode(button(cleared, "closeButton"));
    EXPECT_TRUE(loading.isVisible()) << "at once";
    harness.runSeconds(0.1);
    tapNode(button(cleared, "closeButton"));  // the second tap of a quick double tap
    // Time is counted from the first tap: one frame for each of the two taps, the 0.1 s between
    // them, then the wait. A transition due at 1.5 s leaves 1.5 - 0.1 - 2/60 = 1.367 s, or 82
    // frames, with one and a half frames of tolerance. The -1 of a wait that ran out fails the
    // check too.
    EXPECT_NEAR(secondsUntilTransition(2) + 0.1 + 2 / 60.0, 1.5, 1.5 / 60)
        << "the next level 1.5 s after the tap";
    EXPECT_EQ(GameData::getInstance()->getPlayingLevel(), 5);
    // The transition has only just begun, so shownLayer() looks in the incoming scene and the new
    // clock is still nearly full.
    EXPECT_NEAR(shownLayer<PlayScene>()->getRemainingTime(), 180.0f, 0.05f);
    // The transition already running is not counted, only one that begins later. Two seconds
    // outlast the 1.5 s delay, so a change asked for by the second tap would show up here.
    EXPECT_EQ(transitionsWithin(2.0), 0) << "one next level, not two";
    EXPECT_EQ(GameData::getInstance()->getPlayingLevel(), 5);
}

TEST_F(PlayDialogsTest, TimeoutCloseAndReplayBothStartTheLevelAfreshOnce) {
    for (const char* name : {"closeButton", "replayButton"}) {
        startPlay(2);
        // Takes a second off the clock, so that a full clock later proves a new start.
        harness.runSeconds(1);
        // Holding a reference keeps the old play alive, so the new one cannot be built at the same
        // address and the pointer comparison below stays meaningful.
        engine::Ptr<PlayScene> timedOut(play());
        Timeout& timeout = shown<Timeout>();
        tapNode(button(timeout, name));
        harness.runSeconds(0.1);
        tapNode(button(timeout, name));
        // The same count as for the cleared dialog: 0.5 - 0.1 - 2/60 leaves 22 frames until the
        // transition.
        EXPECT_NEAR(secondsUntilTransition(1) + 0.1 + 2 / 60.0, 0.5, 1.5 / 60)
            << name << ": after the fade-out";
        PlayScene* replay = shownLayer<PlayScene>();
        ASSERT_NE(replay, nullptr);
        EXPECT_NE(replay, timedOut.get()) << name;
        EXPECT_NEAR(replay->getRemainingTime(), 180.0f, 0.05f) << name << ": a full clock";
        EXPECT_EQ(GameData::getInstance()->getPlayingLevel(), 2);
        EXPECT_EQ(transitionsWithin(2.0), 0) << name << ": one new play, not two";
    }
}

TEST_F(PlayDialogsTest, MainMenuLeadsToTheMenuAfterTheFadeOut) {
    for (bool fromOptions : {false, true}) {
        startPlay(3);
        harness.runSeconds(2);
        // Kept alive past the scene change, because its clock is read after the play has been
        // left.
        engine::Ptr<PlayScene> left(play());
        Dialog* dialog = nullptr;
        if (fromOptions) {
            // The options dialog is reached by pausing, so the clock is really held when the menu
            // button is tapped; the time-out dialog is simply shown.
            play()->pauseGame();
            harness.runSeconds(0.4);
            // The local variable hides the member template of the same name, hence the explicit
            // this.
            dialog = &this->dialog<Options>();
        } else {
            dialog = &shown<Timeout>();
        }
        ASSERT_TRUE(dialog->isVisible());
        engine::TextureCache* cache = engine::TextureCache::getInstance();
        // The background must be absent before the tap, or finding it afterwards would not show
        // that the tap loaded it.
        ASSERT_EQ(cache->getTextureForKey(kMenuBackground), nullptr) << "not held by a play";
        tapNode(button(*dialog, "mainMenuButton"));
        harness.runSeconds(0.1);
        EXPECT_NE(cache->getTextureForKey(kMenuBackground), nullptr)
            << "decoded while the dialog hides, not in the menu's build";
        // Only one tap this time, so one frame is added: 0.5 - 0.1 - 1/60 leaves 23 frames.
        EXPECT_NEAR(secondsUntilTransition(1) + 0.1 + 1 / 60.0, 0.5, 1.5 / 60)
            << "after the fade-out";
        EXPECT_FLOAT_EQ(transition()->getDuration(), 0.5f);
        if (fromOptions) {
            EXPECT_NEAR(left->getRemainingTime(), 180.0f, 0.05f) << "the paused clock is reset";
        }
        // Longer than the 0.5 s transition, so the menu is found in the running scene itself.
        harness.runSeconds(0.6);
        EXPECT_NE(shownLayer<MenuScene>(), nullptr);
    }
}

TEST_F(PlayDialogsTest, PauseHoldsTheClockUntilTheOptionsDialogHasFadedOut) {
    startPlay(1);
    harness.runSeconds(2);
    tapNode(pauseButton());
    Options& options = dialog<Options>();
    ASSERT_TRUE(options.isVisible());
    const float paused = play()->getRemainingTime();
    harness.runSeconds(60);
    EXPECT_FLOAT_EQ(play()->getRemainingTime(), paused) << "a minute paused";

    tapNode(button(options, "closeButton"));
    harness.runSeconds(0.1);
    tapNode(button(options, "closeButton"));
    // With the two tap frames, 0.1 + 0.35 + 2/60 makes about 0.48 s since the first tap, just
    // short of the 0.5 s fade-out.
    harness.runSeconds(0.35);
    EXPECT_FLOAT_EQ(play()->getRemainingTime(), paused) << "still fading out";
    harness.runSeconds(1);
    EXPECT_FALSE(options.isVisible());
    // The clock resumes at about 0.5 s and this point is at about 1.48 s, so nearly one second has
    // gone. A clock resumed twice and running at double speed would lose about two and miss the
    // tolerance.
    EXPECT_NEAR(play()->getRemainingTime(), paused - 0.95, 0.1) << "running again, once";
    EXPECT_EQ(transitionsWithin(0.5), 0) << "close stays in the play";

    // A second pause shows that closing left no state behind: the dialog opens again and is no
    // longer marked as leaving.
    tapNode(pauseButton());
    EXPECT_TRUE(options.isVisible()) << "and it can pause again";
    EXPECT_FALSE(options.isLeaving());
}

TEST_F(PlayDialogsTest, TheFirstPlaysTutorialHoldsTheClockAndTheFirstEndedTouchDismissesIt) {
    startPlay(1, IMAGE_MODE, /*playedBefore=*/false);
    Tutorial& tutorial = dialog<Tutorial>();
    ASSERT_TRUE(tutorial.isVisible());
    EXPECT_TRUE(GameData::getInstance()->isLoadedFirstTime()) << "flagged when shown";

    // Taken from the entrance on: a slide and a pinch move nothing below.
    const Vec2 picturePosition = picture()->getPosition();
    const float pictureScale = picture()->getScale();
    // Finger 1 moves alone first, which would slide the picture; then finger 2 moves away from it,
    // widening the gap from 200 to 400, which would zoom it.
    harness.touchDown(1, {500, 400});
    harness.touchDown(2, {700, 400});
    harness.touchMove(1, {400, 400});
    harness.touchMove(2, {800, 400});
    harness.runSeconds(2);
    EXPECT_EQ(picture()->getPosition(), picturePosition);
    EXPECT_FLOAT_EQ(picture()->getScale(), pictureScale);
    EXPECT_FLOAT_EQ(play()->getRemainingTime(), 180.0f);
    EXPECT_TRUE(tutorial.isVisible()) << "no touch has ended yet";

    harness.touchUp(2, {800, 400});
    EXPECT_TRUE(tutorial.isLeaving()) << "the first touch that ends dismisses it";
    // The second finger lifts while the tutorial is already leaving, and must not dismiss it or
    // resume the clock a second time.
    harness.touchUp(1, {400, 400});
    harness.runSeconds(0.4);
    EXPECT_TRUE(tutorial.isVisible());
    EXPECT_FLOAT_EQ(play()->getRemainingTime(), 180.0f) << "held through the fade-out";
    harness.runSeconds(0.1);
    EXPECT_FALSE(tutorial.isVisible()) << "0.5 s after the touch ended";
    harness.runSeconds(1);
    // One second after the fade gives 180 - 1 = 179. A clock started when the touch ended would
    // already be near 178.5.
    EXPECT_NEAR(play()->getRemainingTime(), 179.0f, 0.05f) << "resumed once, as the fade ended";

    const std::string object = namesToFind().front();
    const int left = strip()->getRemainingSprite();
    tapObject(object);
    // Once the tutorial is hidden, a tap reaches the picture again and the found object leaves the
    // strip.
    EXPECT_EQ(strip()->getRemainingSprite(), left - 1) << "the blocker is off";
}

TEST_F(PlayDialogsTest, TheTutorialsArrowsBobOutwardsAndBackOnceASecond) {
    startPlay(1, IMAGE_MODE, /*playedBefore=*/false);
    Tutorial& tutorial = dialog<Tutorial>();
    std::vector<engine::Sprite*> arrows;
    for (const auto& child : tutorial.getChildren().front()->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            sprite && sprite->getResourceName().ends_with("-direction"))
            arrows.push_back(sprite);
    ASSERT_EQ(arrows.size(), 4u);
    EXPECT_FLOAT_EQ(arrows[0]->getRotationSkewX(), 180) << "the upper zoom arrow is mirrored";
    EXPECT_FLOAT_EQ(arrows[3]->getRotationSkewY(), 180) << "the right slide arrow is mirrored";

    // Up, down, left, right: where each rests and how far out it goes.
    const Vec2 rest[4] = {{0, 80}, {0, -80}, {-400, -340}, {400, -340}};
    // Each arrow travels 10 points away from the middle, the zoom pair vertically and the slide
    // pair horizontally.
    const Vec2 out[4] = {{0, 90}, {0, -90}, {-410, -340}, {410, -340}};
    harness.runSeconds(2.0 - 1.0 / 60);  // whole cycles since the entry
    // Each pass samples one cycle at 0.5, 0.75 and 1 s. The upper arrow should then be at y 90, 85
    // and 80: fully out, halfway back and at rest. The second pass shows that the motion repeats
    // without drifting.
    for (int cycle = 0; cycle < 2; ++cycle) {
        harness.runSeconds(0.5);
        for (int index = 0; index < 4; ++index)
            EXPECT_NEAR(arrows[index]->getPosition().distance(out[index]), 0, 0.5) << index;
        harness.runSeconds(0.25);
        for (int index = 0; index < 4; ++index) {
            const Vec2 halfway = (rest[index] + out[index]) * 0.5f;
            EXPECT_NEAR(arrows[index]->getPosition().distance(halfway), 0, 0.5) << "linear";
        }
        harness.runSeconds(0.25);
        for (int index = 0; index < 4; ++index)
            EXPECT_NEAR(arrows[index]->getPosition().distance(rest[index]), 0, 0.5) << index;
    }
    tapObject(namesToFind().front());
    harness.runSeconds(1.0);
    EXPECT_FALSE(tutorial.isVisible());
    // The tutorial is hidden, not removed, so the arrow pointers are still valid and their actions
    // still attached.
    EXPECT_GT(arrows[0]->getNumberOfRunningActions(), 0u) << "never stopped";
}

// The options' hide resumes the play it leaves, for the frames until the next scene takes over;
// the clock is full again by then, so the warning loop cannot start again and outlive its play.
TEST_F(PlayDialogsTest, LeavingAPausedPlayBelowTenSecondsLeavesNoWarningLoopBehind) {
    for (const char* way : {"mainMenuButton", "replayButton"}) {
        // With 180 s left the interval becomes 175 s, so a single frame takes the clock down to 5
        // s without running thousands.
        startPlay(1);
        // One long frame to 5 s left, and one more for the loop to start.
        harness.director().setAnimationInterval(play()->getRemainingTime() - 5.0f);
        harness.runFrames(1);
        // The normal interval must be back before the next frame, or that frame would take another
        // long step and run the clock out.
        harness.director().setAnimationInterval(1.0 / 60);
        harness.runFrames(1);
        // The loop has to be playing before the play is left, or its silence at the end would
        // prove nothing.
        ASSERT_TRUE(isPlaying("sound/danger.mp3")) << way;
        tapNode(pauseButton());
        harness.runSeconds(0.4);
        tapNode(button(dialog<Options>(), way));
        // Covers the 0.5 s fade-out and the scene change after it, including the frames in which
        // the old play runs again.
        harness.runSeconds(1.5);
        EXPECT_FALSE(isPlaying("sound/danger.mp3")) << way;
    }
}

// The strip's arrows (40 x 84) and a dialog's close button (76 x 76) are smaller than a finger:
// each answers a tap a little beside its picture, which keeps its size and place.
TEST_F(PlayDialogsTest, TheStripsArrowsAndTheCloseButtonsAnswerAFingerBesideTheirPictures) {
    startPlay(1);
    auto centre = [](engine::Node& node) {
        return node.getParent()->convertToWorldSpace(node.getPosition());
    };
    engine::Node& right = *harness.findNode("InGame/RightArrow");
    engine::Node& left = *harness.findNode("InGame/LeftArrow");
    EXPECT_EQ(right.getContentSize(), engine::Size(40, 84));
    engine::ScrollView* list = nullptr;
    // The strip's list has no name to search for here, so it is picked out by type among the
    // direct children.
    for (const auto& node : strip()->getChildren())
        if (auto* found = dynamic_cast<engine::ScrollView*>(node.get()))
            list = found;
    ASSERT_NE(list, nullptr);
    harness.tap(centre(right) + Vec2(40, 0));  // 20 beyond the picture's outer edge
    harness.runSeconds(0.6);
    // The content moves left as the list pages forward, so its x goes below zero; the left arrow
    // has to bring it back to exactly 0.
    EXPECT_LT(list->getInnerContainerPosition().x, 0.0f) << "the list turned a page";
    harness.tap(centre(left) + Vec2(0, 46));  // 4 above the picture's top
    harness.runSeconds(0.6);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, 0.0f) << "and back";
    // Neither arrow tap fell through to the picture and found an object.
    EXPECT_EQ(strip()->getRemainingSprite(), 10);

    Options& options = shown<Options>();
    engine::Node& close = button(options, "closeButton");
    EXPECT_EQ(close.getContentSize(), engine::Size(76, 76));
    // Half of 76 is 38, so this tap lies 7 points outside the picture on both axes.
    harness.tap(centre(close) + Vec2(45, -45));  // beyond the picture's corner
    harness.runSeconds(0.6);
    EXPECT_FALSE(options.isShown());
    // Further off, the panel behind takes the tap.
    options.show();
    harness.runSeconds(0.4);
    // 52 - 38 puts this tap 14 points below the picture, past the margin the button answers in, so
    // the dialog must stay open.
    harness.tap(centre(close) + Vec2(0, -52));
    harness.runSeconds(0.6);
    EXPECT_TRUE(options.isShown());
}
