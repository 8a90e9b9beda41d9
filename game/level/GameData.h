#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/storage/Settings.h"
#include "game/level/HiddenObject.h"
#include "game/level/LevelData.h"
#include "game/level/PlayMode.h"
#include "game/services/LuSingleton.h"

// The game's model: which mode and level are played, the progress kept on the device (unlocked
// levels and best stars per mode, whether the game was played before), the fixed level rules,
// and the current level's scene objects with the ten to find. Main thread only.
class GameData : public engine::Ref, public LuSingleton<GameData> {
public:
    void init();  // image mode, level 1 (what getInstance sets up)

    void setPlayingMode(int mode) { playingMode = mode; }  // a PlayMode
    int getPlayingMode() const { return playingMode; }
    void setPlayingLevel(int level) { playingLevel = level; }
    int getPlayingLevel() const { return playingLevel; }

    // True once the game has been played at least once.
    bool isLoadedFirstTime();
    void setLoaded();
    // The game counts as never played again: the next play shows the tutorial.
    void clearLoaded();
    // Zeroes the opened level of every mode and every star count; leaves the played-before flag.
    void initDataFirstTime();

    // The highest unlocked level of the playing mode; 0 when none has been cleared yet.
    int getOpenedLevel();
    // Records that `level` was cleared in the playing mode: unlocks the level after it.
    void setOpenedLevel(int level);
    int getStarFromLevel(int level);
    // Keeps the best star count of a level in the playing mode: stars only ever rise.
    void setStarToLevel(int stars, int level);
    // Both of the above for a level cleared with `stars`, saved together: a disk that fills up
    // between them must not keep the stars with the next level still locked.
    void recordClear(int stars, int level);

    float getPlayTime() const { return rules.playTime; }
    float getThreeStarTime() const { return rules.threeStarTime; }
    float getTwoStarTime() const { return rules.twoStarTime; }
    float getMinusTimePerWrongClick() const { return rules.minusTimePerWrongClick; }
    int getNumberOfHint() const { return rules.numberOfHint; }
    int getNumberOfObject() const { return rules.numberOfObject; }
    LevelData getLevelData() const { return rules; }

    // Every object of the level's scene in table order; levels outside 2..12 get level 1.
    void generateLevelObjects(int level);
    // Draws the objects to find from the scene objects, seeded by the wall clock's second.
    void generateLevelHiddenObjects();
    std::vector<engine::Ptr<HiddenObject>> getObjects() const { return objects; }
    std::vector<engine::Ptr<HiddenObject>> getHiddenObjects() const { return hiddenObjects; }

    // The cross-promotion draw: the feature-picture path of a listed, not installed game drawn by
    // weight, or empty (no catalog, no candidate, or its picture not yet on the device).
    std::string getAdPopUp();
    // The id of the game whose feature-picture path is `path`, or empty.
    std::string getGameId(const std::string& path);
    // Opens the drawn game `gameId` as the more-games centre does (the game itself, its store
    // page or its link): the promotion pictures' tap.
    void visitGame(const std::string& gameId);

    // Settings keys of the progress; empty for a mode outside the three.
    static std::string openedLevelKey(int mode);
    static std::string starKey(int mode, int level);

private:
    friend class LuSingleton<GameData>;

    GameData() = default;

    // The writes of setOpenedLevel and setStarToLevel, added to `changes`; none when nothing
    // changes.
    void _addUnlock(engine::Settings::Changes& changes, int level);
    void _addStars(engine::Settings::Changes& changes, int stars, int level);

    std::vector<engine::Ptr<HiddenObject>> objects;
    std::vector<engine::Ptr<HiddenObject>> hiddenObjects;
    int playingMode = IMAGE_MODE;
    int playingLevel = 1;
    const LevelData rules{};
};
