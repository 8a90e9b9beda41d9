/*
 * Drives the picture of a running play with simulated fingers and checks panning, zooming,
 * gliding, finding objects and the charge for missed taps. Each test begins with a new play, and
 * its touches go through the harness to the scene as a player's would. What they did is read from
 * the picture's position and scale, the sprites' visibility, the strip's count, the sounds played
 * and the seconds missing from the clock. Tests of dragging zoom in first, because at scale 1 the
 * picture has no room to move. Tests of missed taps first line up with the check that runs about
 * once a second.
 */
#include "game/play/PanZoomLayer.h"

#include <gtest/gtest.h>

#include "engine/events/EventTouch.h"
#include "tests/game/play/PlayFixture.h"

using engine::Vec2;

namespace {

class PanZoomLayerTest : public play_test::PlayFixture {
protected:
    // The defaults give level 1 in colour with the tutorial skipped, so the first touch already
    // reaches the picture.
    void SetUp() override { startPlay(); }

    // Zoomed in about the screen's centre, which stays where it is.
    void zoomTo(float scale) {
        // The fingers spread by the ratio of the wanted scale to the present one: from 1 to 2 they
        // go from 200 to 400 apart, and at 2 already they stay at 200.
        harness.pinch(centre, 200, 200 * scale / picture()->getScale(), 0.25);
    }
    // A drag that has not let go yet: its glide cannot add to where the picture is.
    void holdDrag(Vec2 from, Vec2 to) {
        // The finger is still down on return, so the caller has to lift it with touchUp.
        harness.touchDown(0, from);
        for (int i = 1; i <= 10; ++i)
            harness.touchMove(0, from + (to - from) * (i / 10.0f));
    }

    const Vec2 centre{710, 450};
};

}  // namespace

TEST_F(PanZoomLayerTest, AtScaleOneADragMovesNothing) {
    // At this scale the picture just fills the screen, so its position has a single allowed value.
    harness.drag({400, 500}, {900, 300}, 0.3);
    harness.runSeconds(1);
    EXPECT_EQ(picture()->getPosition(), Vec2(0, 0));
}

TEST_F(PanZoomLayerTest, ZoomedInADragMovesThePictureUntilAnEdgeMeetsTheScreensEdge) {
    struct Case {
        Vec2 by;
        Vec2 expected;  // at scale 2 the picture lies in [-1420, 0] x [-800, 0]
    } cases[] = {
        {{100, -50}, {-610, -500}},  // inside the bounds: the drag as it is
        {{1000, 0}, {0, -450}},      // the left edge meets the screen's left edge
        {{-1000, 0}, {-1420, -450}}, {{0, 600}, {-710, 0}}, {{0, -600}, {-710, -800}},
    };
    for (const Case& c : cases) {
        // Only the first case really zooms; the later ones find the scale at 2 already.
        zoomTo(2.0f);
        // Zooming to 2 about the centre puts the corner here, as 710 - 2 * 710 = -710 and 450 - 2
        // * 450 = -450. Setting it again undoes the previous case's drag.
        picture()->setPosition(Vec2(-710, -450));
        holdDrag({700, 420}, Vec2(700, 420) + c.by);
        EXPECT_NEAR(picture()->getPositionX(), c.expected.x, 0.01) << c.by.x << "," << c.by.y;
        EXPECT_NEAR(picture()->getPositionY(), c.expected.y, 0.01) << c.by.x << "," << c.by.y;
        harness.touchUp(0, Vec2(700, 420) + c.by);
        harness.runSeconds(2);  // the glide cannot pass an edge either
        // Once released, the glide may add to the drag, so only the bounds are certain and not the
        // exact place.
        EXPECT_LE(picture()->getPositionX(), 0);
        EXPECT_GE(picture()->getPositionX(), -1420);
        EXPECT_LE(picture()->getPositionY(), 0);
        EXPECT_GE(picture()->getPositionY(), -800);
    }
}

TEST_F(PanZoomLayerTest, PinchZoomsAboutTheFingersAndClampsToOneAndTwoAndAHalf) {
    struct Case {
        float from, to;
        float expected;
    } cases[] = {
        // One after the other, from scale 1.
        {200, 300, 1.5f}, {200, 400, 2.5f},  // 3.0 wanted
        {400, 100, 1.0f},                    // 0.625 wanted
        {100, 150, 1.5f}, {300, 200, 1.0f},
    };
    // Each pinch multiplies the scale the last one left: 1 * 1.5 = 1.5, then 1.5 * 2 = 3.0 cut to
    // 2.5, then 2.5 / 4 = 0.625 raised to 1. The order of the cases therefore matters.
    for (const Case& c : cases) {
        harness.pinch(centre, c.from, c.to, 0.25);
        EXPECT_NEAR(picture()->getScale(), c.expected, 1e-4) << c.from << " -> " << c.to;
    }

    // The picture's point under the fingers stays under them.
    harness.pinch(centre, 200, 300, 0.25);
    // Kept in the picture's own coordinates, which a zoom does not change, so the same spot can be
    // located on the screen afterwards.
    const Vec2 underFingers = picture()->convertToNodeSpace(centre);
    // From 1.5 this wants 1.5 * 1.3 = 1.95, inside the limits, so no clamping disturbs the
    // comparison.
    harness.pinch(centre, 200, 260, 0.25);
    const Vec2 after = picture()->convertToWorldSpace(underFingers);
    EXPECT_NEAR(after.x, centre.x, 0.05);
    EXPECT_NEAR(after.y, centre.y, 0.05);
}

TEST_F(PanZoomLayerTest, ATapWhereTwoObjectsToFindOverlapFindsTheTopMostOnly) {
    const std::vector<std::string> names = namesTopMostFirst();
    engine::Sprite* top = objectSprite(names.front());
    engine::Sprite* below = objectSprite(names.back());
    // This screen point also serves as a position in the picture, which is unscaled and at the
    // origin here. The offset below it treats a sprite's position as its top left corner.
    const Vec2 target = pointOn(names.back());
    // The top-most object laid over the centre of the one drawn below it.
    top->setPosition(target +
                     Vec2(-top->getContentSize().width / 2, top->getContentSize().height / 2));

    harness.tap(target);
    EXPECT_FALSE(top->isVisible());
    EXPECT_EQ(top->getName(), "tick");
    EXPECT_TRUE(below->isVisible());
    EXPECT_EQ(below->getName(), names.back());
    EXPECT_EQ(strip()->getRemainingSprite(), 9);
    EXPECT_EQ(effectsPlayed("sound/earn_item.mp3"), 1);

    // The same point again: a found sprite is hidden and must no longer catch the tap.
    harness.tap(target);  // the one below is now on top
    EXPECT_FALSE(below->isVisible());
    EXPECT_EQ(strip()->getRemainingSprite(), 8);
}

TEST_F(PanZoomLayerTest, ATapOnAnObjectNotToFindOrOnBackgroundFindsNothing) {
    engine::Sprite* other = nullptr;
    const std::vector<std::string> toFind = namesToFind();
    // The loop does not stop at a match, so it ends with the latest drawn of the named sprites
    // that are not to be found.
    for (const auto& child : picture()->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
        if (sprite && !sprite->getName().empty() &&
            std::find(toFind.begin(), toFind.end(), sprite->getName()) == toFind.end())
            other = sprite;
    }
    ASSERT_NE(other, nullptr);
    // Far from every object to find.
    for (const auto& name : toFind)
        objectSprite(name)->setPosition(Vec2(5000, 5000));
    // The box is in the picture's space, so its middle is converted to a screen point for the tap.
    const engine::Rect box = other->getBoundingBox();
    harness.tap(picture()->convertToWorldSpace({box.getMidX(), box.getMidY()}));
    harness.tap(emptyPoint());
    EXPECT_TRUE(other->isVisible());
    EXPECT_EQ(strip()->getRemainingSprite(), 10);
    EXPECT_EQ(effectsPlayed("sound/earn_item.mp3"), 0);
}

TEST_F(PanZoomLayerTest, ThreeMissedTapsInOneWindowCostFiveSecondsOnce) {
    // A find clears the misses before it, so "mmfmm" is free despite four misses. Tapping a found
    // object again is a miss, so "faaa" is charged, and more than three misses cost no more than
    // three.
    struct Case {
        const char* taps;  // m: a miss on the background, f: a find, a: the found object again
        float penalty;
    } cases[] = {
        {"mm", 0}, {"mmm", 5}, {"mmmmm", 5}, {"mmfmm", 0}, {"faaa", 5}, {"mmf", 0},
    };
    // A running total, since the penalty is measured from the start of the play: 0, 5, 10, 10, 15,
    // 15 over the six cases.
    float expected = 0;
    // Carries on from case to case, so each 'f' takes an object that has not been found yet.
    size_t next = 0;
    const std::vector<std::string> names = namesTopMostFirst();
    for (const Case& c : cases) {
        startFreshTapWindow();
        std::string found;
        for (const char* tap = c.taps; *tap; ++tap) {
            if (*tap == 'm') {
                harness.tap(emptyPoint());
            } else if (*tap == 'f') {
                found = names.at(next++);
                harness.tap(pointOn(found));
            } else {
                // The point can still be worked out after the find, because the fixture keeps the
                // sprite under its original name.
                harness.tap(pointOn(found));
            }
        }
        const int effects = effectsPlayed("sound/earn_item.mp3");
        harness.runSeconds(1.1);  // past the next check
        expected += c.penalty;
        EXPECT_NEAR(penaltySeconds(), expected, 0.01) << c.taps;
        EXPECT_EQ(effectsPlayed("sound/earn_item.mp3"), effects) << "a found object stays found";
        harness.runSeconds(1.1);  // and no check charges the same taps twice
        EXPECT_NEAR(penaltySeconds(), expected, 0.01) << c.taps;
    }
}

TEST_F(PanZoomLayerTest, APenaltyShowsTheRisingMinusFive) {
    startFreshTapWindow();
    for (int i = 0; i < 3; ++i)
        harness.tap(emptyPoint());
    engine::Label* label = hudLabel("PenaltyLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "-5");
    const Vec2 start = label->getPosition();
    // Still hidden straight after the third miss: the charge and its label wait for the next
    // check.
    EXPECT_FALSE(label->isVisible());
    bool shown = false;
    float highest = start.y;
    // 90 frames are 1.5 s, enough for up to a second until the check and then the half second of
    // rising.
    for (int frame = 0; frame < 90; ++frame) {
        harness.runFrames(1);
        shown = shown || label->isVisible();
        highest = std::max(highest, label->getPositionY());
    }
    EXPECT_TRUE(shown);
    EXPECT_GT(highest, start.y + 25) << "it rose 30 over half a second";
    EXPECT_LE(highest, start.y + 30);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->getPosition(), start) << "back where it started";
}

TEST_F(PanZoomLayerTest, OnceASecondFingerTouchedDownNothingIsATap) {
    const std::string name = namesTopMostFirst().front();
    const Vec2 on = pointOn(name);

    // The first finger goes down and comes up on the object without moving, so only the second
    // finger's visit keeps it from being a tap.
    harness.touchDown(0, on);
    harness.touchDown(1, on + Vec2(200, 0));
    harness.touchUp(1, on + Vec2(200, 0));
    harness.touchUp(0, on);
    EXPECT_TRUE(objectSprite(name)->isVisible()) << "two fingers, one after the other";

    // Both fingers in one event, lifted without moving.
    harness.director().queueTouches(engine::EventTouch::EventCode::BEGAN, {{0, on}, {1, on}});
    // Queued touches are delivered when a frame runs, so the press and the lift each get one.
    harness.runFrames(1);
    harness.director().queueTouches(engine::EventTouch::EventCode::ENDED, {{0, on}, {1, on}});
    harness.runFrames(1);
    EXPECT_TRUE(objectSprite(name)->isVisible()) << "two fingers at once";

    harness.tap(on);  // and the count of fingers is back at none: a tap is a tap again
    EXPECT_FALSE(objectSprite(name)->isVisible());
}

TEST_F(PanZoomLayerTest, ADragIsNeitherAFindNorAMissButAWobblyTapIsATap) {
    const std::string name = namesTopMostFirst().front();
    const Vec2 on = pointOn(name);
    startFreshTapWindow();
    // The drags are 120, 80 and 51 points long, all past the 50 point limit. There are three
    // because that many misses would be charged.
    for (const Vec2 from : {on + Vec2(-120, 0), on + Vec2(0, -80), on + Vec2(51, 0)})
        harness.drag(from, on, 0.1);
    EXPECT_TRUE(objectSprite(name)->isVisible()) << "drags that end on the object";
    harness.runSeconds(1.1);
    EXPECT_NEAR(penaltySeconds(), 0, 0.01) << "three drags are no missed taps";

    // 30 across and 30 down is about 42 points, under the limit.
    harness.drag(on + Vec2(30, -30), on, 0.1);
    EXPECT_FALSE(objectSprite(name)->isVisible()) << "a finger that wandered under 50 points";
}

TEST_F(PanZoomLayerTest, ALongFramePausesTheGlideForThatFrame) {
    zoomTo(2.0f);
    picture()->setPosition(Vec2(-710, -450));
    // 120 points to the right in 0.1 s leaves the picture near -590 and moving, with room to glide
    // before the edge at 0.
    harness.drag({500, 420}, {620, 420}, 0.1);
    // Runs one frame of the given length and returns how far the picture moved in it. The interval
    // stays set afterwards, so the test restores 1/60 before its long wait.
    auto step = [&](double interval) {
        harness.director().setAnimationInterval(interval);
        const float before = picture()->getPositionX();
        harness.runFrames(1);
        return picture()->getPositionX() - before;
    };
    EXPECT_GT(step(1.0 / 60), 0.5f) << "it glides on after the release";
    EXPECT_EQ(step(1.0 / 50), 0.0f) << "a frame longer than 1/55 s";
    EXPECT_GT(step(1.0 / 60), 0.5f) << "and it resumes on the next short frame";
    harness.director().setAnimationInterval(1.0 / 60);
    harness.runSeconds(3);
    EXPECT_EQ(step(1.0 / 60), 0.0f) << "the glide comes to rest";
}

TEST_F(PanZoomLayerTest, AFingerHeldStillBrakesTheGlide) {
    zoomTo(2.0f);
    picture()->setPosition(Vec2(-710, -450));
    holdDrag({500, 420}, {620, 420});
    harness.runSeconds(0.5);  // the finger rests
    // Read while the finger is still down, so any later shift comes from the glide alone.
    const float held = picture()->getPositionX();
    harness.touchUp(0, {620, 420});
    harness.runSeconds(1);
    EXPECT_NEAR(picture()->getPositionX(), held, 0.5) << "no glide after a rest";
}

TEST_F(PanZoomLayerTest, AfterTheLastFindThereIsNoObjectForAHint) {
    // Taken once before the first find: a found sprite is renamed "tick", and a list made later
    // would leave it out.
    const std::vector<std::string> names = namesTopMostFirst();
    for (const auto& name : names) {
        EXPECT_EQ(picture()->getHintObjectSprite(), objectSprite(name))
            << "the hint points at the top-most object not yet found";
        harness.tap(pointOn(name));
    }
    EXPECT_EQ(picture()->getHintObjectSprite(), nullptr);
}
