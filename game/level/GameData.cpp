/*
 * Keeps the progress in the device settings under keys made from the playing mode, and builds the
 * object lists of a play. Writers collect their changes and commit them in one go; the helpers add
 * nothing when the stored value is already as good. With a mode outside the three, keys are empty,
 * reads give 0 and nothing is written. The scene objects must be generated before the objects to
 * find are drawn from them.
 */
#include "game/level/GameData.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/storage/Settings.h"
#include "game/level/LevelTables.h"
#include "game/moregames/LuGamesManager.h"
#include "game/moregames/LuPromotion.h"

namespace {

const char* const kLoadedFirstTimeKey = "IS_LOADED_FIRST_TIME";
const PlayMode kModes[] = {RANDOM_MODE, IMAGE_MODE, SILHOUETTE_MODE};

// The key prefix of a mode; null for a number that is no mode.
const char* _modePrefix(int mode) {
    // These texts are part of the saved keys: after a change to one, the progress stored under the
    // old text would read as 0.
    switch (mode) {
        case RANDOM_MODE:
            return "RANDOM_MODE";
        case IMAGE_MODE:
            return "IMAGE_MODE";
        case SILHOUETTE_MODE:
            return "SILHOUETTE_MODE";
        default:
            return nullptr;
    }
}

engine::Settings& _settings() {
    return *engine::Settings::getInstance();
}

}  // namespace

void GameData::init() {
    playingMode = IMAGE_MODE;
    playingLevel = 1;
}

std::string GameData::openedLevelKey(int mode) {
    const char* prefix = _modePrefix(mode);
    return prefix ? std::string(prefix) + "_OPENED_LEVEL" : std::string();
}

std::string GameData::starKey(int mode, int level) {
    const char* prefix = _modePrefix(mode);
    if (!prefix)
        return {};
    char key[100] = {};
    // Level 3 in image mode gives IMAGE_MODE_LEVEL_3_STAR. The longest prefix with any int takes
    // 38 characters, well within the buffer.
    std::snprintf(key, sizeof key, "%s_LEVEL_%i_STAR", prefix, level);
    return key;
}

bool GameData::isLoadedFirstTime() {
    return _settings().getBoolForKey(kLoadedFirstTimeKey, false);
}

void GameData::setLoaded() {
    _settings().setBoolForKey(kLoadedFirstTimeKey, true);
}

void GameData::clearLoaded() {
    _settings().setBoolForKey(kLoadedFirstTimeKey, false);
}

void GameData::initDataFirstTime() {
    // Collects 39 zeroes: three opened levels and 3 x 12 star counts.
    engine::Settings::Changes zeroes;
    for (PlayMode mode : kModes)
        zeroes.setInteger(openedLevelKey(mode), 0);
    for (PlayMode mode : kModes)
        for (int level = 1; level <= LevelTables::kLastLevel; ++level)
            zeroes.setInteger(starKey(mode, level), 0);
    _settings().commit(zeroes);  // a wipe cut short would leave some of the progress
}

int GameData::getOpenedLevel() {
    const std::string key = openedLevelKey(playingMode);
    return key.empty() ? 0 : _settings().getIntegerForKey(key, 0);
}

void GameData::setOpenedLevel(int level) {
    engine::Settings::Changes changes;
    _addUnlock(changes, level);
    _settings().commit(changes);
}

void GameData::_addUnlock(engine::Settings::Changes& changes, int level) {
    const std::string key = openedLevelKey(playingMode);
    if (key.empty())
        return;
    const int opened = _settings().getIntegerForKey(key, 0);
    // Replaying an earlier level must not lower the unlock: with 5 opened, clearing 3 changes
    // nothing, while clearing 5 stores 6. On a fresh device 0 is opened, and clearing level 1
    // stores 2.
    if (opened > level || opened >= LevelTables::kLastLevel)
        return;
    // Clearing the last level (or a number past it) never unlocks beyond the last level.
    changes.setInteger(key, std::min(level + 1, LevelTables::kLastLevel));
}

int GameData::getStarFromLevel(int level) {
    const std::string key = starKey(playingMode, level);
    return key.empty() ? 0 : _settings().getIntegerForKey(key, 0);
}

void GameData::setStarToLevel(int stars, int level) {
    engine::Settings::Changes changes;
    _addStars(changes, stars, level);
    _settings().commit(changes);
}

void GameData::_addStars(engine::Settings::Changes& changes, int stars, int level) {
    const std::string key = starKey(playingMode, level);
    // An equal or lower count writes nothing, so a first clear with 0 stars leaves no entry.
    if (key.empty() || getStarFromLevel(level) >= stars)
        return;
    changes.setInteger(key, stars);
}

void GameData::recordClear(int stars, int level) {
    engine::Settings::Changes changes;
    // Both helpers compare with the stored values, not with the pending changes; that works
    // because they write different keys.
    _addStars(changes, stars, level);
    _addUnlock(changes, level);
    _settings().commit(changes);
}

void GameData::generateLevelObjects(int level) {
    objects.clear();
    for (const ObjectInfo row : LevelTables::rowsForLevel(level)) {
        // A row whose object cannot be created is skipped, so the list may be shorter than the
        // table.
        if (auto object = HiddenObject::create(row.name, row.x, row.y, row.isObject, row.filename))
            objects.push_back(std::move(object));
    }
}

void GameData::generateLevelHiddenObjects() {
    hiddenObjects.clear();
    // A shuffled copy, so that the scene objects keep their table order, which is the drawing
    // order. Both lists share the same objects.
    std::vector<engine::Ptr<HiddenObject>> shuffled = objects;

    // Seeded by the second, so two draws within the same second give the same objects.
    std::mt19937 random(
        static_cast<std::mt19937::result_type>(engine::Clock::get().wallTime().seconds));
    const size_t n = shuffled.size();
    if (n >= 2) {
        for (size_t k = 0; k + 2 <= n; ++k) {
            // Each place k swaps with itself or a later place, which makes every order equally
            // likely for an ideal generator. With n = 3, k = 0 picks an offset from 0 to 2 and k =
            // 1 from 0 to 1; the last place has nothing left to swap with.
            const size_t j = std::uniform_int_distribution<size_t>(0, n - 1 - k)(random);
            if (j != 0)
                std::swap(shuffled[k], shuffled[k + j]);
        }
    }

    // Ten by the fixed rules; a scene with fewer objects that may be found gives a shorter list.
    const size_t wanted = size_t(getNumberOfObject());
    for (const auto& object : shuffled) {
        if (hiddenObjects.size() >= wanted)
            break;
        if (object->getIsObject())
            hiddenObjects.push_back(object);
    }
}

std::string GameData::getAdPopUp() {
    return LuPromotion::drawFeaturePath();
}

std::string GameData::getGameId(const std::string& path) {
    return LuPromotion::gameIdForPath(path);
}

void GameData::visitGame(const std::string& gameId) {
    LuGamesManager::getInstance()->visitGame(gameId);
}
