#pragma once

#include <string>

namespace assetgen {

// The desktop icon: the loading screen's magnifying glass over the game's initial on a square
// tile, as "icons/<side>.png" for each side the desktop's icon theme asks for.
class AppIcon {
public:
    static constexpr int kSides[] = {64, 128, 256};
    static bool write(const std::string& root);
};

}  // namespace assetgen
