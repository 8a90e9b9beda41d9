/*
 * Drives the level panel as a player would, from the menu through the mode panel to a level, and
 * checks what its grid shows and when a play starts. Progress is written to the settings and
 * playedBefore called ahead of startMenu; openLevels then taps through to the panel, and grid
 * reads the result back from the nodes. The later tests follow the loading overlay, which holds
 * the play back for a fixed wait and until the level's pictures have arrived, and which may carry
 * a promoted game.
 */
#include "game/menus/LevelOption.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/platform/Plugins.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/ResourceGroups.h"
#include "engine/testing/FakeNativeUtils.h"
#include "engine/testing/RecordingResourceSource.h"
#include "game/dialogs/LoadingScreen.h"
#include "game/level/LevelTables.h"
#include "game/play/PlayScene.h"
#include "tests/game/menus/HomeFixture.h"

using engine::Vec2;

namespace {

class LevelOptionTest : public home_test::HomeFixture {
protected:
    // Opens the level panel from the menu through the mode panel's button for `mode`.
    void openLevels(const std::string& modeButton) {
        // The pauses let each panel finish coming in before the next tap. The ASSERT at the end
        // leaves only this helper, so the calling test runs on after a failure.
        tapNode("playButton");
        harness.runSeconds(0.4);
        tapNode("modeOption/" + modeButton);
        harness.runSeconds(0.4);
        ASSERT_TRUE(levelOption()->isShown());
    }

    struct Grid {
        std::vector<int> open, locked;
        std::map<int, std::string> stars;  // level -> star frame
    };
    // What the grid shows, read from its pictures' names and places.
    Grid grid() const {
        Grid seen;
        for (const auto& child : levelOption()->getLevelsNode()->getChildren()) {
            // Locks and stars carry no level number, so each child is held against the places of
            // all twelve levels. Positions are compared exactly, which works because the expected
            // ones come from the panel's own functions.
            for (int level = 1; level <= LevelTables::kLastLevel; ++level) {
                const Vec2 at = child->getPosition();
                auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
                const std::string frame = sprite ? sprite->getResourceName() : "";
                // Place and name must both fit, so a level picture put in another level's cell is
                // not counted as open.
                if (at == LevelOption::levelPosition(level) &&
                    child->getName() == "level-image-" + std::to_string(level))
                    seen.open.push_back(level);
                if (at == LevelOption::levelPosition(level) && frame == "lock-level")
                    seen.locked.push_back(level);
                if (at == LevelOption::starPosition(level) && frame.ends_with("-star"))
                    seen.stars[level] = frame;
            }
        }
        return seen;
    }
};

}  // namespace

TEST(LevelOptionGrid, LevelsAndStarsSitAtTheirUnevenColumnsAndRows) {
    // No single step fits: the columns are 270, 270 and 271 apart, the rows 186 and 193, and the
    // stars sit 70, 82 and 74 below their levels. Numbers outside 1 to 12 give the origin.
    const struct {
        int level;
        Vec2 level_at, star_at;
    } cases[] = {
        {1, {-407, 138}, {-407, 68}},
        {2, {-137, 138}, {-137, 68}},
        {3, {133, 138}, {133, 68}},
        {4, {404, 138}, {404, 68}},
        {5, {-407, -48}, {-407, -130}},
        {8, {404, -48}, {404, -130}},
        {9, {-407, -241}, {-407, -315}},
        {10, {-137, -241}, {-137, -315}},
        {12, {404, -241}, {404, -315}},
        {0, {0, 0}, {0, 0}},
        {13, {0, 0}, {0, 0}},
        {-1, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LevelOption::levelPosition(c.level), c.level_at) << c.level;
        EXPECT_EQ(LevelOption::starPosition(c.level), c.star_at) << c.level;
    }
}

TEST_F(LevelOptionTest, TheGridShowsTheChosenModesLocksAndStars) {
    // Level 3 is opened with 0 stars, so it must show as open without a star picture. The second
    // mode has different numbers, so a grid left over from the first would be noticed.
    setProgress(IMAGE_MODE, 3, {{1, 3}, {2, 1}, {3, 0}});
    setProgress(SILHOUETTE_MODE, 2, {{1, 2}});
    playedBefore();  // keeps the progress
    startMenu();

    openLevels("image-mode-button");
    Grid seen = grid();
    EXPECT_EQ(seen.open, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(seen.locked, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(seen.stars, (std::map<int, std::string>{{1, "3-star"}, {2, "1-star"}}));
    EXPECT_NE(node("modeOption/levelOption/Title"), nullptr);

    // Back to the mode panel, which stayed up, and into the other modes.
    tapNode("levelOption/backButton");
    harness.runSeconds(0.6);
    EXPECT_FALSE(levelOption()->isShown());
    ASSERT_TRUE(modeOption()->isShown());
    tapNode("modeOption/silhouette-mode-button");
    harness.runSeconds(0.4);
    seen = grid();
    EXPECT_EQ(seen.open, (std::vector<int>{1, 2}));
    EXPECT_EQ(seen.stars, (std::map<int, std::string>{{1, "2-star"}}));

    tapNode("levelOption/backButton");
    harness.runSeconds(0.6);
    tapNode("modeOption/random-mode-button");
    harness.runSeconds(0.4);
    // Nothing was stored for this mode, so this is the grid of a fresh start: one open level and
    // 12 - 1 = 11 locks.
    seen = grid();
    EXPECT_EQ(seen.open, (std::vector<int>{1})) << "level 1 is always open";
    EXPECT_EQ(seen.locked.size(), 11u);
    EXPECT_TRUE(seen.stars.empty());
    EXPECT_EQ(GameData::getInstance()->getPlayingMode(), RANDOM_MODE);
}

TEST_F(LevelOptionTest, TheFirstLevelTappedWinsAndItsPlayStartsAfterTheWait) {
    setProgress(IMAGE_MODE, 4, {});
    playedBefore();
    startMenu();
    openLevels("image-mode-button");

    tapNode("levelOption/level-image-3");
    EXPECT_TRUE(levelOption()->getLoadingOverlay()->isVisible());
    harness.runSeconds(0.5);
    // The first choice has to hold by itself, because these taps do reach the panel: neither
    // another level nor the back button may take effect during the wait.
    tapNode("levelOption/level-image-2");  // under the overlay, still touchable
    tapNode("levelOption/backButton");
    EXPECT_EQ(GameData::getInstance()->getPlayingLevel(), 3);
    EXPECT_TRUE(levelOption()->isShown());

    // 0.5 + 0.8 = 1.3 s since the tap, still short of the 1.5 s wait, so the menu must be running.
    // The next line then allows another 1.5 s for the change of scene.
    harness.runSeconds(0.8);
    EXPECT_NE(running<MenuScene>(), nullptr) << "1.5 s on the loading overlay";
    ASSERT_TRUE(runUntil<PlayScene>(1.5));
    EXPECT_EQ(GameData::getInstance()->getPlayingLevel(), 3);
    harness.runSeconds(2);
    EXPECT_NE(running<PlayScene>(), nullptr) << "no second play follows";
}

TEST_F(LevelOptionTest, APlayWaitsBehindTheLoadingOverlayForItsLevelsPicturesToArrive) {
    std::vector<std::pair<std::string, bool>> asked;
    engine::ResourceGroups* groups = engine::ResourceGroups::getInstance();
    // Set before the menu starts, since the menu's first requests are among those recorded. The
    // flag in each pair is false for a request made ahead and true for a level that is needed now.
    groups->setSource(std::make_unique<engine::RecordingResourceSource>(asked));
    setProgress(IMAGE_MODE, 4, {});
    playedBefore();
    startMenu();
    harness.runSeconds(1.5);
    // Once the menu shows, every level's pictures are asked for ahead, the first levels first.
    ASSERT_EQ(asked.size(), static_cast<size_t>(LevelTables::kLastLevel));
    EXPECT_EQ(asked.front(), std::make_pair(std::string("level-1"), false));
    EXPECT_EQ(asked.back(), std::make_pair(std::string("level-12"), false));
    groups->arrived("level-1");

    openLevels("image-mode-button");
    tapNode("levelOption/level-image-3");
    // Well past the 1.5 s wait, so only the missing pictures can be holding the play back. Level 1
    // has arrived by now, which must not release level 3.
    harness.runSeconds(4);
    EXPECT_EQ(asked.back(), std::make_pair(std::string("level-3"), true)) << "now needed";
    EXPECT_NE(running<MenuScene>(), nullptr) << "no play without its pictures";
    EXPECT_TRUE(levelOption()->getLoadingOverlay()->isVisible());
    groups->arrived("level-3");
    EXPECT_TRUE(runUntil<PlayScene>(1.0));
    EXPECT_EQ(GameData::getInstance()->getPlayingLevel(), 3);
    // The source records into the local vector asked, so it has to be removed before that vector
    // goes out of scope.
    groups->setSource(nullptr);
}

TEST_F(LevelOptionTest, TheOverlaysPictureOpensTheGameItShows) {
    playedBefore();
    startMenu();
    openLevels("image-mode-button");
    engine::Node* overlay = levelOption()->getLoadingOverlay();
    engine::Button* picture = nullptr;
    for (const auto& child : overlay->getChildren())
        if (auto* button = dynamic_cast<engine::Button*>(child.get()))
            picture = button;
    ASSERT_NE(picture, nullptr) << "the seed catalog's pictures are on the device";
    const std::string id =
        GameData::getInstance()->getGameId(picture->getNormalPicture().getName());
    ASSERT_FALSE(id.empty());

    // Choosing a level brings up the overlay, and only then can its picture be tapped.
    tapNode("levelOption/level-image-1");
    harness.tap(picture->getParent()->convertToWorldSpace(picture->getPosition()));
    ASSERT_EQ(launched.size(), 1u);
    const auto& game = (*LuGamesManager::getInstance()->getManifest())["games"][id.c_str()];
    const std::string expected =
        game.HasMember("link") ? game["link"].GetString() : game["bundleId"].GetString();
    EXPECT_NE(launched[0].back().find(expected), std::string::npos) << launched[0].back();
    EXPECT_TRUE(runUntil<PlayScene>(2.5)) << "the play still starts";
}

TEST_F(LevelOptionTest, WithoutAPromotedGameTheOverlayIsItsFrameAndTheLoadingMark) {
    // Every listed game installed: none is left to promote.
    auto nativeUtils = engine::Ptr<engine::FakeNativeUtils>(new engine::FakeNativeUtils());
    std::set<std::string> installed;
    // Built from the manifest itself, so the test keeps working when games are added to the
    // catalog.
    for (const auto& game : (*LuGamesManager::getInstance()->getManifest())["games"].GetObject())
        installed.insert(game.value["bundleId"].GetString());
    nativeUtils->setInstalled(installed);
    // Registered before the menu is started, so the installed games are known by the time a
    // picture is chosen for the overlay.
    engine::Plugins::getInstance()->registerPlugin("NativeUtils", nativeUtils);

    startMenu();
    openLevels("image-mode-button");
    std::vector<std::string> shown;
    for (const auto& child : levelOption()->getLoadingOverlay()->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
        shown.push_back(sprite ? sprite->getResourceName() : child->getName());
    }
    // The list is compared whole and in order, so a leftover picture or store badge would fail it.
    EXPECT_EQ(shown, (std::vector<std::string>{"ad-bg", "loading"}));
    tapNode("levelOption/level-image-1");
    EXPECT_TRUE(runUntil<PlayScene>(2.5)) << "the play still starts";
    // Plugins is a shared instance that outlives this test; left registered, the fake would make
    // later tests see every game as installed.
    engine::Plugins::getInstance()->unregisterPlugin("NativeUtils");
}
