/*
 * Plays the game screen through its test harness and checks the clock label, the hint button and
 * pausing by keyboard. Tests call startPlay first, then tap, pinch or press keys and let simulated
 * time run before reading labels, sounds and child nodes. A hint is recognised by the particle
 * emitter it adds to the play, placed at the centre of the object it reveals.
 */
#include "game/play/Ingame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/scene/ParticleEmitter.h"
#include "engine/ui/Button.h"
#include "game/dialogs/Options.h"
#include "tests/game/play/PlayFixture.h"

using engine::Vec2;

// The minutes wrap at 60: 3605 seconds are 60 minutes and 5 seconds, shown as "00:05".
TEST(IngameClock, MinutesAndSecondsOfTwoDigitsEach) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{180, "03:00"}, {75, "01:15"}, {9, "00:09"},   {600, "10:00"},
                 {0, "00:00"},   {59, "00:59"}, {3605, "00:05"}};
    for (const Case& c : cases)
        EXPECT_EQ(Ingame::convertTextTime(c.seconds), c.text) << c.seconds;
}

namespace {

class IngameTest : public play_test::PlayFixture {
protected:
    // Looks at direct children of the play and keeps their order, so back() is taken as the newest
    // burst. The pointers are owned by the play and may go stale once time runs.
    std::vector<engine::ParticleEmitter*> starbursts() const {
        std::vector<engine::ParticleEmitter*> found;
        for (const auto& node : play()->getChildren())
            if (auto* burst = dynamic_cast<engine::ParticleEmitter*>(node.get()))
                found.push_back(burst);
        return found;
    }
    Vec2 centreOf(engine::Sprite* object) const {
        const engine::Rect box = object->getBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    void tapHint() { tapButton(hud(), "HintButton"); }
    // Counts over the whole recorded call list, so a test wanting the taps of one step clears the
    // list first.
    int tapSounds() const {
        int count = 0;
        for (const auto& call : harness.audio().getCalls())
            count += call.operation == "playEffect" && call.name == "sound/tap_button.mp3";
        return count;
    }
};

}  // namespace

TEST_F(IngameTest, TheClockShowsTheTimeLeftTruncated) {
    startPlay();
    struct Case {
        float left;
        const char* text;
    } cases[] = {{180, "03:00"}, {9.9f, "00:09"}, {0.5f, "00:00"}, {119.99f, "01:59"}};
    for (const Case& c : cases) {
        hud()->updateTimeLabel(c.left);
        EXPECT_EQ(hudLabel("TimeLabel")->getString(), c.text) << c.left;
    }
    // From 180 seconds, 1.5 seconds of play leave 178.5, which is cut to 178 and shown as "02:58".
    // This also replaces the values set by hand above.
    harness.runSeconds(1.5);
    EXPECT_EQ(hudLabel("TimeLabel")->getString(), "02:58") << "the play updates it each frame";
}

TEST_F(IngameTest, TwoHintsPointAtTheSameObjectAndTheThirdTapIsSilent) {
    startPlay();
    // Read before the tap, to have the expected target independent of what the hint does.
    engine::Sprite* object = picture()->getHintObjectSprite();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(hudLabel("HintLabel")->getString(), "2");

    tapHint();
    ASSERT_EQ(starbursts().size(), 1u);
    EXPECT_EQ(starbursts()[0]->getPosition(), centreOf(object));
    // Time has to pass before the label is compared; the count isn't checked right after the tap.
    harness.runSeconds(0.7);
    EXPECT_EQ(hudLabel("HintLabel")->getString(), "1");

    // The object was revealed but not tapped, so it is still the first one to find and the second
    // hint goes to it again.
    tapHint();
    ASSERT_FALSE(starbursts().empty());
    EXPECT_EQ(starbursts().back()->getPosition(), centreOf(object)) << "still not found";
    harness.runSeconds(0.7);
    EXPECT_EQ(hudLabel("HintLabel")->getString(), "0");
    auto* button = dynamic_cast<engine::Button*>(hud()->getChildByName("HintButton"));
    EXPECT_EQ(button->getNormalPicture().getName(), "hint-button-disable");
    EXPECT_EQ(effectsPlayed("sound/hint.mp3"), 2);

    // The earlier bursts may end meanwhile, so a count could hide a new one: none may be new.
    const std::vector<engine::ParticleEmitter*> before = starbursts();
    // The button is still tapped when no hints are left; the count must stay at 0 and not go
    // below.
    tapHint();
    for (engine::ParticleEmitter* burst : starbursts())
        EXPECT_NE(std::find(before.begin(), before.end(), burst), before.end()) << "no reveal";
    harness.runSeconds(0.7);
    EXPECT_EQ(effectsPlayed("sound/hint.mp3"), 2) << "no sound";
    EXPECT_EQ(hudLabel("HintLabel")->getString(), "0");
    EXPECT_EQ(hud()->getNumberOfHint(), 0);
}

TEST_F(IngameTest, AHintWhileZoomedInZoomsOutFirstThenRevealsTheObject) {
    startPlay();
    // Spreading the fingers from 200 to 400 doubles the scale, to 2.
    harness.pinch({700, 450}, 200, 400, 0.25);
    ASSERT_FLOAT_EQ(picture()->getScale(), 2.0f);
    engine::Sprite* object = picture()->getHintObjectSprite();

    tapHint();
    // The two runs bracket the zoom: at 0.45 seconds no burst exists yet, and by 0.55 the picture
    // is back at scale 1 and the burst is there.
    harness.runSeconds(0.45);
    EXPECT_TRUE(starbursts().empty()) << "zooming out first";
    harness.runSeconds(0.1);
    EXPECT_FLOAT_EQ(picture()->getScale(), 1.0f);
    EXPECT_EQ(picture()->getPosition(), Vec2(0, 0));
    ASSERT_EQ(starbursts().size(), 1u);
    EXPECT_EQ(starbursts()[0]->getPosition(), centreOf(object)) << "on the object";
}

TEST_F(IngameTest, AHintFindsTheFirstObjectNotYetFound) {
    startPlay();
    const std::vector<std::string> names = namesTopMostFirst();
    // Finding the topmost object moves the hint on to the next name in the list.
    tapObject(names[0]);
    EXPECT_EQ(picture()->getHintObjectSprite(), objectSprite(names[1]));
    tapHint();
    ASSERT_EQ(starbursts().size(), 1u);
    EXPECT_EQ(starbursts()[0]->getPosition(), centreOf(objectSprite(names[1])));
}

// A desktop player's pause: P or Space does what the pause button does while the play's clock
// runs, and nothing while a dialog or the tutorial holds it; other keys do nothing.
TEST_F(IngameTest, PAndSpacePauseARunningPlayAsThePauseButtonDoes) {
    using KeyCode = engine::EventKeyboard::KeyCode;
    startPlay(1, IMAGE_MODE, /*playedBefore=*/false);  // the first play ever shows the tutorial
    // Confirms that the tutorial is up; otherwise the key check below would prove nothing about
    // it.
    ASSERT_TRUE(play()->getChildren().back()->isVisible());
    harness.pressKey(KeyCode::KEY_SPACE);
    EXPECT_FALSE(dynamic_cast<Options*>(hud()->getChildren().back().get())->isShown())
        << "the tutorial holds the clock";

    for (KeyCode key : {KeyCode::KEY_P, KeyCode::KEY_SPACE}) {
        SCOPED_TRACE(static_cast<int>(key));
        // A new play for each key, so the second key doesn't meet the dialog opened by the first.
        // The options dialog is looked up again because it belongs to the new play's display.
        startPlay();
        auto* options = dynamic_cast<Options*>(hud()->getChildren().back().get());
        ASSERT_NE(options, nullptr);
        harness.pressKey(KeyCode::KEY_ENTER);
        EXPECT_FALSE(options->isShown());

        // Drops earlier sounds, so the count of 1 below comes from this key press alone.
        harness.audio().clearCalls();
        harness.pressKey(key);
        EXPECT_TRUE(options->isShown());
        EXPECT_EQ(tapSounds(), 1);
        const float left = play()->getRemainingTime();
        // The times can be compared exactly, since a stopped clock subtracts nothing during this
        // second.
        harness.runSeconds(1);
        EXPECT_EQ(play()->getRemainingTime(), left) << "the clock stopped";
        // A second press while the dialog is open must not act as another tap of the pause button,
        // so the sound count stays at 1.
        harness.pressKey(key);
        EXPECT_EQ(tapSounds(), 1) << "already paused";
    }
}
