#pragma once

#include <string>
#include <vector>

#include "tools/placement/ScenePlacer.h"

namespace placement {

// The picture base name of a row: the name in lower case with spaces turned into '-'; level 12's
// "Can" is the one picture with a name of its own.
std::string fileNameFor(int level, const std::string& name);

// The C++ source of the twelve level tables; levels[0] is level 1.
std::string writeTables(const std::vector<std::vector<PlacedRow>>& levels);

}  // namespace placement
