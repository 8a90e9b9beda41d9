/*
 * Checks the dialog shown when a level is cleared: how many stars the remaining time earns, when
 * they pop in, what the panel and the loading screen hold, and where the last level's buttons
 * lead. Most of this depends on the playing level, which has to be set before the dialog is
 * created. A test puts the dialog alone into a scene, calls setStar() and then show(), and steps
 * the virtual clock to the moments of interest. Panel parts are looked up by node name, so
 * renaming a node breaks these tests.
 */
#include "game/dialogs/ClearLevel.h"

#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/menus/MenuScene.h"
#include "game/moregames/GameCenterScene.h"
#include "tests/game/dialogs/DialogFixture.h"

using engine::Vec2;

namespace {

class ClearLevelTest : public dialog_test::DialogFixture {
protected:
    // The dialog of `level`, alone in a scene of its own (no play holds it).
    ClearLevel* alone(int level) {
        // Comes before create(), because the dialog builds its contents for the level it finds
        // then: 12 gives the last level's panel, lower ones the promoted game.
        GameData::getInstance()->setPlayingLevel(level);
        auto scene = engine::Scene::create();
        auto dialog = ClearLevel::create();
        EXPECT_NE(dialog, nullptr);
        scene->addChild(dialog);
        harness.runScene(scene);
        // The pointer does not own the dialog. The running scene keeps it alive, so it is good
        // only until another scene takes over.
        return dialog.get();
    }
    // The play's own dialog, of a play of `level`.
    ClearLevel* inPlay(int level) {
        startPlay(level);
        return findBelow<ClearLevel>(play());
    }
    static engine::Node& panelOf(ClearLevel& dialog) {
        return *dialog.getChildren().front();  // the panel comes first, the loading screen last
    }
    static engine::Node& loadingOf(ClearLevel& dialog) {
        return *dialog.getChildByName("loadingLayer");
    }
    // The star must exist and be a sprite, since the result is dereferenced unchecked; one that
    // has not popped in yet is still there, only invisible.
    static engine::Sprite& star(ClearLevel& dialog, int number) {
        return *dynamic_cast<engine::Sprite*>(
            panelOf(dialog).getChildByName("star" + std::to_string(number)));
    }
    static engine::Node& button(ClearLevel& dialog, const std::string& name) {
        return *panelOf(dialog).getChildByName(name);
    }
    // Counts the emitters that are on the panel at this moment, so the answer depends on when it
    // is asked.
    static int bursts(ClearLevel& dialog) {
        int count = 0;
        for (const auto& child : panelOf(dialog).getChildren())
            count += dynamic_cast<engine::ParticleEmitter*>(child.get()) != nullptr;
        return count;
    }
    // Two seconds take the dialog past the last star at 1.1 seconds and its settling, so a tap
    // that follows meets a dialog at rest.
    void showWith(ClearLevel& dialog, float remainingTime) {
        dialog.setStar(remainingTime);
        dialog.show();
        harness.runSeconds(2);
    }
};

}  // namespace

TEST_F(ClearLevelTest, TheTimeLeftGivesTheStars) {
    ClearLevel* dialog = alone(1);
    EXPECT_EQ(dialog->getStar(), 0) << "none before the play is cleared";
    const struct {
        float remaining;
        int stars;
    } cases[] = {{120.0f, 3}, {119.9f, 2}, {60.0f, 2}, {59.9f, 1}, {0.5f, 1}, {180.0f, 3}};
    // Both bounds belong to the higher count: 120 still gives three stars and 119.9 two, 60 gives
    // two and 59.9 one. All rows use the same dialog, so the last one also shows that a later call
    // can raise the count again from one to three.
    for (const auto& c : cases) {
        EXPECT_EQ(dialog->setStar(c.remaining), c.stars) << c.remaining;
        EXPECT_EQ(dialog->getStar(), c.stars) << c.remaining;
    }
}

TEST_F(ClearLevelTest, StarsPopInAt03_07And11SecondsEachWithABurst) {
    ClearLevel* dialog = alone(1);
    dialog->setStar(150);
    dialog->show();
    // -1 marks a star not seen yet; the test for a negative value below then keeps the first
    // visible frame and ignores later ones.
    double shownAt[3] = {-1, -1, -1};
    float largest[3] = {0, 0, 0};
    // 120 frames are two seconds, enough for the third star to pop and settle.
    for (int frame = 1; frame <= 120; ++frame) {
        harness.runFrames(1);
        for (int index = 0; index < 3; ++index) {
            engine::Sprite& sprite = star(*dialog, index + 1);
            if (sprite.isVisible() && shownAt[index] < 0)
                shownAt[index] = frame / 60.0;
            largest[index] = std::max(largest[index], sprite.getScale());
        }
    }
    const double expected[3] = {0.3, 0.7, 1.1};
    for (int index = 0; index < 3; ++index) {
        // The tolerance is one and a half frames, as a star can only appear on a frame: 0.3
        // seconds is frame 18, and 17 or 19 would pass as well.
        EXPECT_NEAR(shownAt[index], expected[index], 1.5 / 60) << "star " << index + 1;
        // The peak can fall between two frames, so the largest scale seen may be a little off 1.5.
        EXPECT_NEAR(largest[index], 1.5f, 0.05f) << "it pops to 1.5";
        EXPECT_FLOAT_EQ(star(*dialog, index + 1).getScale(), 1.0f) << "and settles";
    }
    EXPECT_EQ(star(*dialog, 1).getPosition(), Vec2(0, 163));
    EXPECT_EQ(star(*dialog, 2).getPosition(), Vec2(-136, 130));
    EXPECT_EQ(star(*dialog, 3).getPosition(), Vec2(135, 130));
}

TEST_F(ClearLevelTest, OneStarShowsOnlyTheFirstWithOneBurst) {
    ClearLevel* dialog = alone(1);
    dialog->setStar(10);
    dialog->show();
    // Just after the first star at 0.3 seconds and well before 0.7, when a second one would bring
    // its own burst.
    harness.runSeconds(0.35);
    EXPECT_EQ(bursts(*dialog), 1);
    // Now 1.85 seconds in, past the times of the second and third star, so their absence is final
    // and not merely early.
    harness.runSeconds(1.5);
    EXPECT_TRUE(star(*dialog, 1).isVisible());
    EXPECT_FALSE(star(*dialog, 2).isVisible());
    EXPECT_FALSE(star(*dialog, 3).isVisible());
}

TEST_F(ClearLevelTest, LevelsOneToElevenOfferThePromotedGameAndTheLoadingScreen) {
    // 11 is the highest level that is not the last one.
    ClearLevel* dialog = alone(11);
    EXPECT_FALSE(dialog->isLastLevel());
    EXPECT_EQ(contentOf(panelOf(*dialog)),
              (std::vector<std::string>{"popup-bg", "clear-title", "clear-star-bg", "closeButton",
                                        "ad-bg", "promotionPicture", "google-store", "star1",
                                        "star2", "star3"}));
    EXPECT_EQ(panelOf(*dialog).getChildByName("promotionPicture")->getPosition(), Vec2(0, -115));
    EXPECT_EQ(button(*dialog, "closeButton").getPosition(), Vec2(300, 262));

    engine::Node& loading = loadingOf(*dialog);
    EXPECT_FALSE(loading.isVisible());
    // Above the default order of 0, so that the loading screen covers the panel once it is shown.
    EXPECT_EQ(loading.getLocalZOrder(), 1);
    EXPECT_EQ(loading.getOpacity(), 255);
    EXPECT_EQ(loading.getContentSize(), harness.director().getVisibleSize());
    EXPECT_EQ(contentOf(loading),
              (std::vector<std::string>{"ad-bg", "promotionPicture", "google-store", "loading"}));
    const engine::Node& mark = *loading.getChildren().back();
    const engine::Rect markBox = mark.getBoundingBox();
    // Measured at the edges of the box, the mark sits 20 from the right and 20 from the bottom of
    // the screen, whatever its size or anchor.
    EXPECT_FLOAT_EQ(markBox.getMaxX(), harness.director().getVisibleSize().width - 20);
    EXPECT_FLOAT_EQ(markBox.getMinY(), 20);
}

TEST_F(ClearLevelTest, WithoutAPromotionPictureBothFramesStayEmpty) {
    // Has to come before the dialog is created, because the promoted game is picked while the
    // panel is being built.
    installEveryGame();
    ClearLevel* dialog = alone(3);
    EXPECT_EQ(contentOf(panelOf(*dialog)),
              (std::vector<std::string>{"popup-bg", "clear-title", "clear-star-bg", "closeButton",
                                        "ad-bg", "star1", "star2", "star3"}));
    EXPECT_EQ(contentOf(loadingOf(*dialog)), (std::vector<std::string>{"ad-bg", "loading"}));
}

TEST_F(ClearLevelTest, TheLastLevelOffersTheMenuAndTheMoreGamesCentre) {
    ClearLevel* dialog = alone(12);
    EXPECT_TRUE(dialog->isLastLevel());
    EXPECT_EQ(contentOf(panelOf(*dialog)),
              (std::vector<std::string>{"popup-bg", "clear-all-title", "clear-star-bg",
                                        "closeButton", "clear-all-desc", "storeButton",
                                        "mainMenuButton", "star1", "star2", "star3"}));
    EXPECT_EQ(button(*dialog, "storeButton").getPosition(), Vec2(95, -230));
    EXPECT_EQ(button(*dialog, "mainMenuButton").getPosition(), Vec2(-95, -230));
    EXPECT_NE(loadingOf(*dialog).getChildByName("promotionPicture"), nullptr)
        << "the loading screen is built on every level";
}

TEST_F(ClearLevelTest, OnTheLastLevelCloseAndMainMenuLeadToTheMenuAfterTheFadeOut) {
    for (const char* name : {"closeButton", "mainMenuButton"}) {
        // A new dialog for each button, as the round before ended in the menu scene and took its
        // dialog along.
        ClearLevel* dialog = alone(12);
        showWith(*dialog, 100);
        tapNode(button(*dialog, name));
        // The two waits add up to 0.6 seconds, so the scene change must start between 0.45 and 0.6
        // seconds after the tap.
        EXPECT_EQ(transitionsWithin(0.45), 0) << name << ": the dialog fades out first";
        EXPECT_EQ(transitionsWithin(0.15), 1) << name;
        EXPECT_FLOAT_EQ(transition()->getDuration(), 0.5f);
        // Longer than the transition's 0.5 seconds, so the menu is the scene on stage when it is
        // looked up.
        harness.runSeconds(0.6);
        EXPECT_NE(shownLayer<MenuScene>(), nullptr) << name;
    }
}

TEST_F(ClearLevelTest, OnTheLastLevelTheStoreButtonLeadsToTheMoreGamesCentreAtOnce) {
    ClearLevel* dialog = alone(12);
    showWith(*dialog, 100);
    tapNode(button(*dialog, "storeButton"));
    harness.runFrames(1);  // a scene change takes the stage at the start of a frame
    ASSERT_NE(transition(), nullptr) << "at once";
    // Still visible one frame after the tap: this button skips the fade-out that the other two
    // wait for.
    EXPECT_TRUE(dialog->isVisible()) << "without hiding the dialog";
    harness.runSeconds(0.6);
    EXPECT_NE(shownLayer<GameCenterScene>(), nullptr);
}
