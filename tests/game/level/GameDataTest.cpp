/*
 * Checks the progress store, the fixed rules and the object draw of GameData, a singleton that
 * saves through the Settings singleton. Both outlive a single test, so the fixture gives each test
 * an empty store, a virtual clock at a fixed second and a GameData put back by init(). The
 * progress tests set a playing mode, change a level's state and read it back through GameData,
 * through the raw stored integer, or both. The object tests build the scene with
 * generateLevelObjects first and draw from it with generateLevelHiddenObjects after, moving the
 * clock when they want another draw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "game/level/GameData.h"
#include "game/level/LevelTables.h"
#include "engine/testing/TempDir.h"

namespace {

// Spelled out here instead of being taken from openedLevelKey and starKey, so a changed key name
// fails a test.
const char* const kPrefixes[] = {"RANDOM_MODE", "IMAGE_MODE", "SILHOUETTE_MODE"};

// A fresh settings store in a temporary writable folder and a virtual wall clock.
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        useFreshStore("store");
        _clock = std::make_shared<engine::VirtualClock>(engine::WallTime{1'700'000'000, 0});
        engine::Clock::install(_clock);
        _data->init();
    }
    void TearDown() override {
        engine::Clock::install(nullptr);
        engine::Files::getInstance()->setWritablePath(_dir.path("idle"));
        engine::Settings::getInstance()->reopen();
    }

    // Points the settings at a new, empty store in the temporary folder.
    void useFreshStore(const std::string& name) {
        // The path has to be set before reopen(), so that the store is opened in the new folder.
        engine::Files::getInstance()->setWritablePath(_dir.path(name));
        engine::Settings::getInstance()->reopen();
    }
    // Reads the raw key past GameData. The default of -1 tells a key that was never written from a
    // stored 0.
    static int stored(const std::string& key) {
        return engine::Settings::getInstance()->getIntegerForKey(key, -1);
    }
    static engine::ValueMap entries() { return engine::Settings::getInstance()->getAllEntries(); }

    // Draws are compared by name and order, because generateLevelObjects replaces the objects and
    // pointers would differ even when the same rows are drawn.
    static std::vector<std::string> names(const std::vector<engine::Ptr<HiddenObject>>& list) {
        std::vector<std::string> out;
        for (const auto& object : list)
            out.push_back(object->getName());
        return out;
    }

    GameData* _data = GameData::getInstance();
    std::shared_ptr<engine::VirtualClock> _clock;
    engine::TempDir _dir;
};

TEST_F(GameDataTest, StartsInImageModeAtLevelOneWithTheFixedRules) {
    // Mode and level are moved off their starting values first, so the checks show that init()
    // puts them back.
    _data->setPlayingMode(SILHOUETTE_MODE);
    _data->setPlayingLevel(9);
    _data->init();
    EXPECT_EQ(_data->getPlayingMode(), IMAGE_MODE);
    EXPECT_EQ(_data->getPlayingLevel(), 1);
    // Other tests loop over the modes as the numbers 0 to 2, which relies on these values.
    EXPECT_EQ(RANDOM_MODE, 0);
    EXPECT_EQ(SILHOUETTE_MODE, 2);

    EXPECT_EQ(_data->getPlayTime(), 180.0f);
    EXPECT_EQ(_data->getThreeStarTime(), 120.0f);
    EXPECT_EQ(_data->getTwoStarTime(), 60.0f);
    EXPECT_EQ(_data->getMinusTimePerWrongClick(), 5.0f);
    EXPECT_EQ(_data->getNumberOfHint(), 2);
    EXPECT_EQ(_data->getNumberOfObject(), 10);
    const LevelData rules = _data->getLevelData();
    EXPECT_EQ(rules.numberOfHint, 2);
    EXPECT_EQ(rules.playTime, 180.0f);
    EXPECT_EQ(rules.numberOfObject, 10);
    EXPECT_EQ(rules.threeStarTime, 120.0f);
    EXPECT_EQ(rules.twoStarTime, 60.0f);
    EXPECT_EQ(rules.minusTimePerWrongClick, 5.0f);
}

// The count is 3 modes x (1 opened level + 12 star entries) = 39.
TEST_F(GameDataTest, FirstMenuZeroesExactlyTheThirtyNineProgressKeys) {
    EXPECT_FALSE(_data->isLoadedFirstTime());
    EXPECT_TRUE(entries().empty());
    // On an empty store the opened level reads as 0, the same as after the zeroing below.
    for (int mode = 0; mode < 3; ++mode) {
        _data->setPlayingMode(mode);
        EXPECT_EQ(_data->getOpenedLevel(), 0);
    }

    _data->initDataFirstTime();
    std::set<std::string> expected;
    for (const char* prefix : kPrefixes) {
        expected.insert(std::string(prefix) + "_OPENED_LEVEL");
        for (int level = 1; level <= 12; ++level)
            expected.insert(std::string(prefix) + "_LEVEL_" + std::to_string(level) + "_STAR");
    }
    // Guards the expected set itself: two keys that came out equal would collapse into one and
    // make it smaller.
    ASSERT_EQ(expected.size(), 39u);
    std::set<std::string> written;
    for (const auto& [key, value] : entries()) {
        written.insert(key);
        EXPECT_TRUE(value.getType() == engine::Value::Type::INTEGER && value.asInt() == 0) << key;
    }
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(expected.count("IMAGE_MODE_LEVEL_7_STAR"));
    // Zeroing the progress does not raise the flag; that takes a separate setLoaded().
    EXPECT_FALSE(_data->isLoadedFirstTime());
}

TEST_F(GameDataTest, ResetWipesProgressAndThePlayedBeforeFlag) {
    _data->setLoaded();
    EXPECT_TRUE(_data->isLoadedFirstTime());
    for (int mode = 0; mode < 3; ++mode) {
        _data->setPlayingMode(mode);
        // Clearing level 4 stores 5, so the reset has a non-zero value to wipe in each mode.
        _data->setOpenedLevel(4);
        // The stars come first and the level second: this gives 3 stars to level 2.
        _data->setStarToLevel(3, 2);
    }

    // What the reset dialog does.
    _data->initDataFirstTime();
    // initDataFirstTime writes only the progress keys, so the flag has to be cleared on its own.
    engine::Settings::getInstance()->setBoolForKey("IS_LOADED_FIRST_TIME", false);

    EXPECT_FALSE(_data->isLoadedFirstTime());
    for (int mode = 0; mode < 3; ++mode) {
        _data->setPlayingMode(mode);
        EXPECT_EQ(_data->getOpenedLevel(), 0);
        for (int level = 1; level <= 12; ++level)
            EXPECT_EQ(_data->getStarFromLevel(level), 0);
    }
}

// The cases follow one rule: the stored value becomes the larger of itself and cleared + 1, with
// cleared + 1 capped at 12. From 3, clearing 7 gives 8; from 7, clearing 3 would give 4, so 7
// stays.
TEST_F(GameDataTest, ClearingALevelUnlocksTheNextOnlyInThePlayingMode) {
    struct Case {
        int storedBefore;  // -1: never written
        int cleared;
        int storedAfter;
    };
    const Case cases[] = {
        {-1, 1, 2}, {0, 1, 2},    {1, 1, 2},    {2, 2, 3},   {7, 3, 7},    {7, 7, 8},
        {3, 7, 8},  {11, 11, 12}, {12, 12, 12}, {12, 5, 12}, {11, 12, 12},  // never past the last
                                                                            // level
    };
    int store = 0;
    for (const Case& c : cases) {
        // Each case needs its own store, since setOpenedLevel cannot lower what an earlier case
        // left, and the -1 cases need the key to be absent.
        useFreshStore("unlock" + std::to_string(store++));
        if (c.storedBefore >= 0) {
            _data->initDataFirstTime();
            engine::Settings::getInstance()->setIntegerForKey("IMAGE_MODE_OPENED_LEVEL",
                                                              c.storedBefore);
        }

        _data->setPlayingMode(IMAGE_MODE);
        _data->setOpenedLevel(c.cleared);
        EXPECT_EQ(_data->getOpenedLevel(), c.storedAfter)
            << "stored " << c.storedBefore << ", cleared " << c.cleared;
        EXPECT_EQ(stored("IMAGE_MODE_OPENED_LEVEL"), c.storedAfter);
        // The other modes hold 0 where the case zeroed the store first, and have no key at all
        // where it did not.
        const int untouched = c.storedBefore < 0 ? -1 : 0;
        EXPECT_EQ(stored("RANDOM_MODE_OPENED_LEVEL"), untouched);
        EXPECT_EQ(stored("SILHOUETTE_MODE_OPENED_LEVEL"), untouched);
    }
}

TEST_F(GameDataTest, StarsOnlyEverRise) {
    struct Case {
        int before;  // -1: never written
        int earned;
        int after;
    };
    const Case cases[] = {{3, 2, 3}, {2, 3, 3}, {0, 1, 1}, {-1, 2, 2},
                          {1, 1, 1}, {3, 3, 3}, {2, 0, 2}};
    _data->setPlayingMode(SILHOUETTE_MODE);
    for (const Case& c : cases) {
        const int level = 5;
        const std::string key = "SILHOUETTE_MODE_LEVEL_5_STAR";
        // Written straight to the store, because setStarToLevel could not lower the stars left by
        // the previous case: after the first case leaves 3, the second has to start from 2.
        engine::Settings::getInstance()->setIntegerForKey(key, c.before < 0 ? 0 : c.before);
        _data->setStarToLevel(c.earned, level);
        EXPECT_EQ(_data->getStarFromLevel(level), c.after) << c.before << " then " << c.earned;
        EXPECT_EQ(stored(key), c.after);
    }
    // Neither the same level in another mode nor the neighbouring level in this mode may gain a
    // key.
    EXPECT_EQ(stored("IMAGE_MODE_LEVEL_5_STAR"), -1);
    EXPECT_EQ(stored("SILHOUETTE_MODE_LEVEL_4_STAR"), -1);

    // Levels are not checked: a number past the last one has a key of its own.
    _data->setStarToLevel(2, 13);
    EXPECT_EQ(stored("SILHOUETTE_MODE_LEVEL_13_STAR"), 2);
}

TEST_F(GameDataTest, AnUnknownModeReadsZeroAndWritesNothing) {
    _data->setPlayingMode(IMAGE_MODE);
    _data->setOpenedLevel(5);
    _data->setStarToLevel(3, 1);
    const size_t before = entries().size();
    // One past the last mode, one below the first and one far outside.
    for (int mode : {3, -1, 100}) {
        _data->setPlayingMode(mode);
        EXPECT_EQ(_data->getOpenedLevel(), 0);
        EXPECT_EQ(_data->getStarFromLevel(1), 0);
        _data->setOpenedLevel(1);
        _data->setStarToLevel(3, 2);
        EXPECT_EQ(GameData::openedLevelKey(mode), "");
        EXPECT_EQ(GameData::starKey(mode, 1), "");
    }
    // The count shows that no key was added; the value below shows that the last known mode was
    // not written instead, since clearing level 5 had stored 6.
    EXPECT_EQ(entries().size(), before);
    EXPECT_EQ(stored("IMAGE_MODE_OPENED_LEVEL"), 6);
}

TEST_F(GameDataTest, LevelObjectsFollowTheTableAndFallBackToLevelOne) {
    // 0, 13 and -7 lie outside the levels, and rowsForLevel applies the fallback for them itself,
    // so one comparison serves both kinds.
    for (int level : {0, 1, 4, 12, 13, -7}) {
        _data->generateLevelObjects(level);
        const auto rows = LevelTables::rowsForLevel(level);
        const auto objects = _data->getObjects();
        ASSERT_EQ(objects.size(), rows.size()) << "level " << level;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(objects[i]->getName(), rows[i].name);
            EXPECT_EQ(objects[i]->getInitPosX(), rows[i].x);
            EXPECT_EQ(objects[i]->getInitPosY(), rows[i].y);
            EXPECT_EQ(objects[i]->getIsObject(), rows[i].isObject);
            EXPECT_EQ(objects[i]->getFilename(), rows[i].filename);
        }
    }
    // The loop compares against rowsForLevel, so the fallback is also pinned to a plain number,
    // the 53 rows of level 1.
    _data->generateLevelObjects(13);
    EXPECT_EQ(_data->getObjects().size(), 53u);
}

TEST_F(GameDataTest, DrawsWithinOneSecondAgree) {
    _data->generateLevelObjects(6);
    _data->generateLevelHiddenObjects();
    const auto first = names(_data->getHiddenObjects());
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(names(_data->getHiddenObjects()), first) << "a second read gives the same ten";

    _clock->advance(0.9);  // still the same whole second
    _data->generateLevelObjects(6);
    _data->generateLevelHiddenObjects();
    EXPECT_EQ(names(_data->getHiddenObjects()), first);

    // Another second reseeds; among a few seconds at least one draw differs.
    bool anyDiffers = false;
    // The clock stands 0.9 s past the start, so these steps land at 1.9 to 5.9 s, each in a new
    // whole second. The scene is not rebuilt: a redraw alone is enough to pick up the new seed.
    for (int s = 0; s < 5; ++s) {
        _clock->advance(1.0);
        _data->generateLevelHiddenObjects();
        anyDiffers |= names(_data->getHiddenObjects()) != first;
    }
    EXPECT_TRUE(anyDiffers);
}

TEST_F(GameDataTest, TheTenAreDistinctFindableSceneObjectsAndTheSceneKeepsItsOrder) {
    for (int level = 1; level <= 12; ++level) {
        _data->generateLevelObjects(level);
        // A copy, so a draw that shuffled GameData's own list would show up as a difference below.
        const auto scene = _data->getObjects();
        std::set<std::string> findable, everDrawn;
        for (const auto& object : scene)
            if (object->getIsObject())
                findable.insert(object->getName());
        for (int second = 0; second < 300; ++second) {
            // Without this step the draws would share one seed and everDrawn would stop at ten
            // names. With 10 of at most 49 objects drawn each time, the chance of missing a given
            // one in 300 fair draws is (39/49)^300, practically zero.
            _clock->advance(1.0);
            _data->generateLevelHiddenObjects();
            EXPECT_EQ(_data->getObjects(), scene) << "the draw must not reorder the scene";
            const auto hidden = _data->getHiddenObjects();
            ASSERT_EQ(hidden.size(), 10u);
            // Collected by pointer, so one object drawn twice makes the set smaller than ten.
            std::set<HiddenObject*> distinct;
            for (const auto& object : hidden) {
                EXPECT_FALSE(object->getName().starts_with("Background")) << object->getName();
                EXPECT_TRUE(object->getIsObject());
                EXPECT_NE(std::find(scene.begin(), scene.end(), object), scene.end());
                distinct.insert(object.get());
                everDrawn.insert(object->getName());
            }
            EXPECT_EQ(distinct.size(), 10u);
        }
        // An unbiased shuffle reaches every findable row over enough draws.
        EXPECT_EQ(everDrawn, findable) << "level " << level;
    }
}

TEST_F(GameDataTest, ANewGenerationReplacesThePreviousObjects) {
    _data->generateLevelObjects(2);
    _data->generateLevelHiddenObjects();
    engine::Ptr<HiddenObject> old = _data->getHiddenObjects().front();
    EXPECT_EQ(old->getReferenceCount(), 3) << "held by the scene, the draw and this test";

    // Only the scene list is replaced here. Until the draw is redone, getHiddenObjects still lists
    // objects of the previous level, so the two calls belong together.
    _data->generateLevelObjects(3);
    EXPECT_EQ(old->getReferenceCount(), 2) << "the draw holds it until it is redone";
    _data->generateLevelHiddenObjects();
    EXPECT_EQ(old->getReferenceCount(), 1) << "only this test holds it now";
    // Level 3 alone has 51 rows; appending to the 50 of level 2 would give 101.
    EXPECT_EQ(_data->getObjects().size(), 51u);
}

}  // namespace
