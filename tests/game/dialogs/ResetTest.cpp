/*
 * Checks the dialog that wipes the player's progress: what confirming writes, that cancelling
 * writes nothing, and how the panel is laid out. The state lives in the shared settings, so a test
 * first fills them with playSome(), taps a button through showAndTap(), and then compares what is
 * stored. The values are read straight after the tap as well as after the hide, since the wipe
 * must not wait for the fade-out.
 */
#include "game/dialogs/Reset.h"

#include "engine/scene/Scene.h"
#include "game/level/GameData.h"
#include "game/level/LevelTables.h"
#include "tests/game/dialogs/DialogFixture.h"

namespace {

// Both the filling and the reading go through this list, so a mode left out of it would be neither
// set nor checked.
constexpr int kModes[] = {RANDOM_MODE, IMAGE_MODE, SILHOUETTE_MODE};

class ResetTest : public dialog_test::DialogFixture {
protected:
    // The base set-up comes first because it prepares the games manager and the launcher. If
    // create() fails, the fatal assertion ends the set-up and the test body is not run.
    void SetUp() override {
        DialogFixture::SetUp();
        auto scene = engine::Scene::create();
        auto reset = Reset::create();
        ASSERT_NE(reset, nullptr);
        dialog = reset.get();
        scene->addChild(reset);
        harness.runScene(scene);
    }

    // Progress in every mode: levels opened, stars won, the game played before.
    static void playSome() {
        // The stars run from 1 to 3 (level 1 gets 2, level 2 gets 3, level 3 gets 1). None is 0,
        // so a star that was not wiped shows up.
        engine::Settings* settings = engine::Settings::getInstance();
        for (int mode : kModes) {
            settings->setIntegerForKey(GameData::openedLevelKey(mode), 5);
            for (int level = 1; level <= LevelTables::kLastLevel; ++level)
                settings->setIntegerForKey(GameData::starKey(mode, level), 1 + level % 3);
        }
        GameData::getInstance()->setLoaded();
    }
    // The 39 keys the reset writes, each with its value.
    static std::map<std::string, int> progress() {
        // A missing number reads as -1 and a missing flag as true, so a key that was merely absent
        // cannot pass for one that was wiped to 0.
        engine::Settings* settings = engine::Settings::getInstance();
        std::map<std::string, int> keys;
        for (int mode : kModes) {
            keys[GameData::openedLevelKey(mode)] =
                settings->getIntegerForKey(GameData::openedLevelKey(mode), -1);
            for (int level = 1; level <= LevelTables::kLastLevel; ++level)
                keys[GameData::starKey(mode, level)] =
                    settings->getIntegerForKey(GameData::starKey(mode, level), -1);
        }
        keys["IS_LOADED_FIRST_TIME"] = settings->getBoolForKey("IS_LOADED_FIRST_TIME", true);
        return keys;
    }
    engine::Button& button(const std::string& name) const {
        return *dynamic_cast<engine::Button*>(harness.findNode(name));
    }
    // Waits out the entrance before tapping and returns with the hide only just begun, so the
    // caller decides how much of it to run.
    void showAndTap(const std::string& name) {
        dialog->show();
        harness.runSeconds(0.4);
        tapNode(button(name));
    }

    Reset* dialog = nullptr;
};

}  // namespace

TEST_F(ResetTest, ConfirmingWipesAll39KeysAndBringsTheTutorialBack) {
    playSome();
    showAndTap("resetButton");
    const std::map<std::string, int> wiped = progress();
    // Three modes with one opened-level key and twelve star keys each make 39, and the first-time
    // flag is the fortieth entry.
    ASSERT_EQ(wiped.size(), 40u);
    for (const auto& [key, value] : wiped)
        EXPECT_EQ(value, 0) << key << ", written at once on the tap";
    EXPECT_TRUE(engine::Settings::getInstance()->getAllEntries().count("IS_LOADED_FIRST_TIME"))
        << "written false, not left out";
    EXPECT_TRUE(dialog->isVisible()) << "fading out";
    harness.runSeconds(0.6);
    EXPECT_FALSE(dialog->isVisible());

    showAndTap("resetButton");
    harness.runSeconds(0.6);
    EXPECT_EQ(progress(), wiped) << "confirming twice leaves the same all-zero state";
}

TEST_F(ResetTest, CancellingChangesNothing) {
    playSome();
    // The whole store is copied, not just the progress keys, so a stray write under any other key
    // would fail the comparison too.
    const engine::ValueMap before = engine::Settings::getInstance()->getAllEntries();
    showAndTap("noButton");
    harness.runSeconds(0.6);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(engine::Settings::getInstance()->getAllEntries(), before);
}

TEST_F(ResetTest, ItsPanelHoldsTheQuestionAndTheTwoButtonsAt105) {
    std::vector<std::string> frames;
    // The button's parent is the panel. Sprites are listed by the name of their picture and other
    // nodes by their own name, in draw order, so a changed order fails as well.
    for (const auto& child : button("noButton").getParent()->getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get()))
            frames.push_back(sprite->getResourceName());
        else
            frames.push_back(child->getName());
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"popup-bg", "noButton", "resetButton",
                                                "reset-title", "reset-desc", "reset-desc-2"}));
    // The two buttons mirror each other about the panel's middle, 210 apart, with the confirming
    // one on the left.
    EXPECT_EQ(button("noButton").getPosition(), engine::Vec2(105, -230));
    EXPECT_EQ(button("resetButton").getPosition(), engine::Vec2(-105, -230));
}
