#pragma once

#include <span>

#include "game/level/LevelTables.h"
#include "game/level/ObjectInfo.h"

// The level tables' data (LevelObjectRows.cpp is written by tools/placement). Read them through
// LevelTables, which applies the level 1 fallback.
inline constexpr int kLevelRowTables = LevelTables::kLastLevel - 1;  // levels 2 on, at level - 2

extern const std::span<const ObjectInfo> kLevelOneRows;
extern const ObjectInfo* const kLevelRows[kLevelRowTables];
extern const int kLevelRowCounts[kLevelRowTables];
