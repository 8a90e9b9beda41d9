#pragma once

#include "game/level/LevelTables.h"
#include "tools/assetgen/Image.h"
#include "tools/leveldesign/Color.h"

namespace assetgen {

class Canvas;
class ShadedEmoji;

// The painted scenes: one per level (1..12) and the menu's, each 1420 x 900 design points.
class Backgrounds {
public:
    static constexpr float kWidth = 1420;
    static constexpr float kHeight = 900;
    static constexpr int kLevels = LevelTables::kLastLevel;

    // The level's scene at `scale` pixels per point, with its props (SceneProps).
    static Image level(int level, double scale, ShadedEmoji& emoji);
    // The menu's scene with the game's title painted in its upper half.
    static Image menu(double scale);
    // The head of a nail at (x, y) points, that a hanging thing's cord starts from.
    static void paintNail(Canvas& c, float x, float y);
    // The cord a hanging thing hangs by, from its nail.
    static constexpr Color kCord{60.0f / 255, 45.0f / 255, 35.0f / 255, 0.85f};
};

}  // namespace assetgen
