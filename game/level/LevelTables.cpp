/*
 * Picks a level's rows: level 2 reads index 0, level 12 index 10.
 */
#include "game/level/LevelTables.h"

#include "game/level/LevelObjectRows.h"

std::span<const ObjectInfo> LevelTables::rowsForLevel(int level) {
    if (level < 2 || level > kLastLevel)
        return kLevelOneRows;
    const int index = level - 2;
    return {kLevelRows[index], size_t(kLevelRowCounts[index])};
}
