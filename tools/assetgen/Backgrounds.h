#pragma once

#include <vector>

#include "game/level/LevelTables.h"
#include "tools/assetgen/Image.h"

namespace assetgen {

// The painted scenes: one per level (1..12) and the menu's, each 1420 x 900 design points.
class Backgrounds {
public:
    static constexpr float kWidth = 1420;
    static constexpr float kHeight = 900;
    static constexpr int kLevels = LevelTables::kLastLevel;

    // A picture painted into a level's scene, by its box in design points (y down).
    struct Prop {
        float left, top, right, bottom;
    };

    // The level's scene at `scale` pixels per point.
    static Image level(int level, double scale);
    // The pictures painted into the level's scene.
    static std::vector<Prop> props(int level);
    // The menu's scene with the game's title painted in its upper half.
    static Image menu(double scale);
};

}  // namespace assetgen
