#pragma once

#include <span>

#include "game/level/ObjectInfo.h"

// The constant object tables of the twelve levels, the same for every play mode. The one place
// that says how many levels there are: the progress, the screens, the desktop's flags and the
// art generator all count from here.
class LevelTables {
public:
    static constexpr int kFirstLevel = 1;
    static constexpr int kLastLevel = 12;

    // The rows of a level in drawing order. Any number outside 2..12 gets level 1's rows.
    static std::span<const ObjectInfo> rowsForLevel(int level);
};
