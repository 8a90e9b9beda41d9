#pragma once

#include <string>
#include <vector>

namespace placement {

// One level's object names in drawing order (later rows are drawn over earlier ones).
struct LevelScene {
    int level;
    std::vector<std::string> names;
};

// A row whose place is fixed by its level picture.
struct FixedPlace {
    int level;
    std::string name;
    int x;
    int y;
};

// The level picture and where a row's top-left corner may sit in it (design units, y up).
struct SceneBounds {
    static constexpr int width = 1420;
    static constexpr int height = 900;
    static constexpr int minX = 95;
    static constexpr int maxX = 1267;
    static constexpr int minY = 196;
    static constexpr int maxY = 900;
};

const std::vector<LevelScene>& levelScenes();  // levels 1 to 12, in order
const std::vector<FixedPlace>& fixedPlaces();

}  // namespace placement
