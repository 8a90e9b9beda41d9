#pragma once

#include <string>

namespace assetgen {

class EmojiFont;

// "manifest.zip": the demo catalog "manifest.js" at the root and the games' icon and feature
// pictures under "manifest/" (at content scale 1.0), folder entry before its files.
class SeedCatalog {
public:
    static constexpr float kIconSize = 96;
    static constexpr float kFeatureWidth = 620, kFeatureHeight = 380;
    static std::string manifestJson();
    static bool write(const std::string& root, EmojiFont& emoji);
};

}  // namespace assetgen
