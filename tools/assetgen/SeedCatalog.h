#pragma once

#include <string>

namespace assetgen {

class EmojiFont;

// "manifest.zip": the demo catalog "manifest.js" at the root and the games' icon and feature
// pictures under "manifest/", folder entry before its files. One archive per profile folder, its
// pictures at that profile's scale like the catalog server's sets, so that a seeded picture
// shows at the same size in points as a downloaded one.
class SeedCatalog {
public:
    // Sizes in points: the icon fits the more-games row's slot; the feature picture fits the
    // "ad-bg" frame at the pop-up's scale 1.6 and, at the dialogs' scale 0.6, at its own.
    static constexpr float kIconSize = 96;
    static constexpr float kFeatureWidth = 620, kFeatureHeight = 380;
    static std::string manifestJson();
    // The archive of the demo catalog: its manifest, and each game's icon and title card.
    static bool write(const std::string& folder, double scale, EmojiFont& emoji);
};

}  // namespace assetgen
