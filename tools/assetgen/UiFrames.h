#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

// Every sprite frame the game names, with its size in design points, the sheet that holds it
// (1 = "ui1", 2 = "ui2") and how it is drawn.
struct UiFrame {
    std::string name;
    float width, height;
    int sheet;
    // Draws the frame on a canvas of exactly its size. levelImages[i] is level i+1's background
    // at the canvas scale (used by the level thumbnails).
    std::function<void(Canvas&)> draw;
};

class UiFrames {
public:
    // levelBackgrounds: the twelve level scenes at `scale` (index 0 = level 1), for
    // "level-image-N".
    static std::vector<UiFrame> all(const std::vector<Image>* levelBackgrounds);
    // Thumbnails must fit inside "object-border" with this margin on each side (points).
    static constexpr float kBorderSize = 100;
    static constexpr float kThumbnailSize = 80;
};

}  // namespace assetgen
