#pragma once

#include <string>

#include "tools/assetgen/Image.h"

namespace assetgen {

class ShadedEmoji;

// A level's scene with every object drawn at its place, as the game draws it (rows in table
// order, each picture's top-left corner at the row's x, y with y up from the bottom), so that a
// person can judge a level at a glance. With guides, it outlines the part of the scene that
// every screen shows at the start (green) and what the HUD covers there on some screen (red).
class ContactSheets {
public:
    static Image level(int level, double scale, ShadedEmoji& emoji, bool guides = false);
    // Writes folder + "/level-N.png" for one level.
    static bool write(const std::string& folder, int level, double scale, ShadedEmoji& emoji,
                      bool guides = false);
};

}  // namespace assetgen
