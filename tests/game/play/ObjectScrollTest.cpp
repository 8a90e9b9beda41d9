/*
 * Plays levels headless and checks the strip of thumbnails: how each mode tints them, when a find
 * turns one into a tick, and how the list scrolls. A test starts a play first, since the helpers
 * look up the strip, its list and the thumbnails in the running scene. Finds come either from a
 * tap on the picture or from a direct call to the strip, and the outcome is read from the sprites,
 * the list's position and the remaining count. Time passes in frames run by the harness, so delays
 * are checked as frame counts.
 */
#include "game/play/ObjectScroll.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/ScrollView.h"
#include "tests/game/play/PlayFixture.h"

using engine::Color3B;

namespace {

// As tints, white leaves a thumbnail in its own colours and black turns it into a silhouette.
const Color3B kWhite{255, 255, 255}, kBlack{0, 0, 0};

// There is no SetUp here: level and mode differ between tests, so each one calls startPlay before
// it uses a helper.
class ObjectScrollTest : public play_test::PlayFixture {
protected:
    engine::ScrollView* list() const {
        for (const auto& node : strip()->getChildren())
            if (auto* view = dynamic_cast<engine::ScrollView*>(node.get()))
                return view;
        return nullptr;
    }
    // The list's thumbnails in order, and the frames behind them.
    std::vector<engine::Sprite*> listed(bool frames) const {
        const std::vector<std::string> names = namesToFind();
        std::vector<engine::Sprite*> sprites;
        for (const auto& node : list()->getInnerContainer()->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(node.get());
            // The prefix matches both frame pictures, "object-border" and
            // "object-border-silhouette", so whatever does not match counts as a thumbnail.
            const bool isFrame = sprite->getResourceName().starts_with("object-border");
            if (isFrame == frames)
                sprites.push_back(sprite);
        }
        return sprites;
    }
    // Fetch the sprite before the find and keep the pointer: the tick appears on this same sprite,
    // which swaps its picture.
    engine::Sprite* thumbnail(const std::string& name) const {
        return dynamic_cast<engine::Sprite*>(list()->getInnerContainer()->getChildByName(name));
    }
    // Measured on the first frame and used for all of them, so it needs a filled list.
    float frameWidth() const { return listed(true).front()->getContentSize().width; }
    // Frames from a find until the thumbnail shows the tick.
    int framesUntilTick(engine::Sprite* sprite) {
        // The count starts at 1, and 200 frames are about 3.3 s at 60 a second. A tick that never
        // comes gives -1, which the callers catch by expecting more than 0.
        for (int frame = 1; frame <= 200; ++frame) {
            harness.runFrames(1);
            if (sprite->getResourceName() == "tick")
                return frame;
        }
        return -1;
    }
};

}  // namespace

TEST_F(ObjectScrollTest, TheModesDifferOnlyInHowTheThumbnailsLook) {
    struct Case {
        int mode;
        const char* frame;
        // Random mode sets neither flag, so its thumbnails only have to be white or black, in
        // whatever mix.
        bool allColour, allBlack;
    } cases[] = {
        {IMAGE_MODE, "object-border", true, false},
        {SILHOUETTE_MODE, "object-border-silhouette", false, true},
        {RANDOM_MODE, "object-border-silhouette", false, false},
    };
    for (const Case& c : cases) {
        startPlay(2, c.mode);
        const std::vector<engine::Sprite*> thumbnails = listed(false);
        const std::vector<engine::Sprite*> frames = listed(true);
        // Fatal checks, because the loop below indexes both lists and the names by the same
        // number.
        ASSERT_EQ(thumbnails.size(), 10u);
        ASSERT_EQ(frames.size(), 10u);
        const std::vector<std::string> names = namesToFind();
        for (size_t i = 0; i < thumbnails.size(); ++i) {
            EXPECT_EQ(thumbnails[i]->getName(), names[i]) << "in the order drawn";
            EXPECT_EQ(frames[i]->getResourceName(), c.frame) << c.mode;
            const Color3B colour = thumbnails[i]->getColor();
            EXPECT_TRUE(colour == kWhite || colour == kBlack);
            if (c.allColour) {
                EXPECT_EQ(colour, kWhite) << c.mode;
            }
            if (c.allBlack) {
                EXPECT_EQ(colour, kBlack) << c.mode;
            }
            EXPECT_EQ(thumbnails[i]->getOpacity(), 255);
            // A thumbnail is placed by its centre and a frame by its left edge, hence the half
            // width between them.
            EXPECT_NEAR(thumbnails[i]->getPositionX(), frames[i]->getPositionX() + frameWidth() / 2,
                        0.01)
                << "centred on its frame";
        }
        // Ten frames with nine gaps of 16 between them, and no gap after the last.
        EXPECT_NEAR(list()->getInnerContainerSize().width, 10 * frameWidth() + 9 * 16, 0.01);
    }
}

TEST_F(ObjectScrollTest, ACoinTossPerThumbnailInRandomMode) {
    // Ten fair tosses in each of eight plays: both faces show up (a fault would fix one).
    int black = 0, total = 0;
    // With fair, independent tosses, 80 alike would turn up about once in 6e23 runs, so chance
    // does not make this test flaky.
    for (int play = 0; play < 8; ++play) {
        startPlay(1, RANDOM_MODE);
        for (engine::Sprite* thumbnail : listed(false)) {
            black += thumbnail->getColor() == kBlack;
            ++total;
        }
    }
    EXPECT_GT(black, 0);
    EXPECT_LT(black, total);
}

TEST_F(ObjectScrollTest, AThumbnailInViewTicksWithinAFifthOfASecond) {
    startPlay(2, SILHOUETTE_MODE);
    const std::string name = namesToFind().front();
    engine::Sprite* sprite = thumbnail(name);
    tapObject(name);
    EXPECT_EQ(strip()->getRemainingSprite(), 9) << "the count drops at once";
    const int frames = framesUntilTick(sprite);
    EXPECT_GT(frames, 0);
    // 0.2 s is 12 frames at 60 a second; the 13th is slack for the frame on which the action
    // starts.
    EXPECT_LE(frames, 13) << "0.2 s of fading out";
    EXPECT_EQ(sprite->getColor(), kWhite) << "a silhouette's tick is in colour";
    EXPECT_EQ(list()->getInnerContainerPosition().x, 0.0f) << "no scroll";
    // Time for the tick to finish appearing, so that scale and opacity are read at rest.
    harness.runSeconds(0.4);
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
    EXPECT_EQ(sprite->getOpacity(), 255);
}

TEST_F(ObjectScrollTest, AThumbnailOutOfViewScrollsInAndTicksOneSecondAfterTheFind) {
    startPlay(2);
    const std::string name = namesToFind().back();
    engine::Sprite* sprite = thumbnail(name);
    ASSERT_GT(sprite->getPositionX() + frameWidth() / 2, 810) << "cut off on the right";
    tapObject(name);
    EXPECT_EQ(strip()->getRemainingSprite(), 9);
    // Just short of the full second, when the scroll must be over but the tick must not have
    // begun.
    harness.runSeconds(0.98);
    EXPECT_EQ(sprite->getOpacity(), 255) << "not ticking yet";
    // The container's offset plus the sprite's centre plus half a frame gives the right edge as
    // seen in the list's window.
    const float inView =
        list()->getInnerContainerPosition().x + sprite->getPositionX() + frameWidth() / 2;
    EXPECT_NEAR(inView, 810, 0.01) << "its right edge on the list's right edge";
    const int frames = framesUntilTick(sprite);
    EXPECT_GT(frames, 0);
    // 0.02 s of the wait is left and the tick takes 0.2 s: 0.22 s is 13.2 frames, so the 14th at
    // the latest.
    EXPECT_LE(frames, 14) << "1.0 s after the find, the 0.2 s tick";
}

TEST_F(ObjectScrollTest, AThumbnailCutOffOnTheLeftScrollsRight) {
    startPlay(2);
    // With the list at its right end, the first thumbnail lies beyond the left edge of the window.
    list()->jumpToRight();
    const std::string name = namesToFind().front();
    engine::Sprite* sprite = thumbnail(name);
    strip()->setTicked(name);
    harness.runSeconds(0.6);
    const float leftEdge =
        list()->getInnerContainerPosition().x + sprite->getPositionX() - frameWidth() / 2;
    EXPECT_NEAR(leftEdge, 0, 0.01);

    strip()->setTicked("No such object");
    EXPECT_EQ(strip()->getRemainingSprite(), 9) << "an unknown name changes nothing";
}

// The arrows beside the strip are controls: each tap turns the list a page (810 points) with
// the list's own eased move, no further than its ends, and is never a missed tap on the picture.
TEST_F(ObjectScrollTest, TheArrowsTurnTheListAPageAndAreNeverAMiss) {
    startPlay();
    auto arrow = [&](const char* name) {
        engine::Node* node = engine::Harness::findNode(hud(), name);
        EXPECT_NE(node, nullptr) << name;
        // A node's position is in its parent's space, so the parent converts it. The lambda
        // returns a value and so cannot use a fatal ASSERT; a missing arrow is recorded as a
        // failure and gives the origin.
        return node ? node->getParent()->convertToWorldSpace(node->getPosition()) : engine::Vec2();
    };
    // The container's position when the list's right end meets the window's: a list 1200 wide
    // would give 810 - 1200 = -390.
    const float lowest = std::min(0.0f, 810 - list()->getInnerContainerSize().width);
    ASSERT_LT(lowest, 0.0f) << "the list is longer than its window";
    // The clock and the frame count are read at the same moment, so the two can be compared at the
    // end.
    const float before = play()->getRemainingTime();
    const unsigned frameBefore = harness.director().getTotalFrames();

    harness.tap(arrow("RightArrow"));
    harness.runFrames(2);
    const float moving = list()->getInnerContainerPosition().x;
    EXPECT_LT(moving, 0.0f);
    EXPECT_GT(moving, std::max(lowest, -810.0f)) << "eased, not a jump";
    harness.runSeconds(0.6);
    EXPECT_FLOAT_EQ(list()->getInnerContainerPosition().x, std::max(lowest, -810.0f));
    harness.tap(arrow("RightArrow"));
    harness.runSeconds(0.6);
    EXPECT_FLOAT_EQ(list()->getInnerContainerPosition().x, std::max(lowest, -1620.0f));
    // No wait between the two taps: the second must still count, and the list must stop at 0
    // however much of a page is left.
    harness.tap(arrow("LeftArrow"));
    harness.tap(arrow("LeftArrow"));
    harness.runSeconds(0.6);
    EXPECT_FLOAT_EQ(list()->getInnerContainerPosition().x, 0.0f);

    harness.runSeconds(1.1);  // past a wrong-tap check
    const float elapsed =
        static_cast<float>(harness.director().getTotalFrames() - frameBefore) / 60;
    // The tolerance is far below the 5 seconds that a charge for missed taps would take.
    EXPECT_NEAR(play()->getRemainingTime(), before - elapsed, 0.1f)
        << "four taps on the arrows cost no time";
}
