/*
 * Sets up the engine's shared file, texture and sprite-frame services for tests that draw with the
 * generated art. GeneratedSheets fills these process-wide singletons in its constructor and
 * empties them in its destructor, so two of them alive at once would disturb each other.
 */
#include "game/testing/GeneratedArt.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"

namespace game_test {

engine::Harness::Options generatedArtOptions() {
    engine::Harness::Options options;
    options.resourceRoot = HS_ASSETS_DIR;
    return options;
}

void markCatalogChecked(const engine::Harness& harness) {
    // The time comes from the harness's clock, not the machine's, so the check counts as made at
    // the harness's present moment.
    engine::Settings::getInstance()->setDoubleForKey(
        "LuGamesManager.lastCheckedUpdate",
        static_cast<double>(harness.clock().wallTime().seconds));
}

GeneratedSheets::GeneratedSheets(const std::string& profile) {
    engine::Files::getInstance()->setSearchPaths({profile});
    for (const char* sheet : {"ui1", "ui2"}) {
        engine::Texture* texture =
            engine::TextureCache::getInstance()->addImage(std::string(sheet) + ".webp");
        // A missing sheet does not end the loop: the other is still tried, and loaded() reports
        // the failure.
        if (!texture) {
            engine::log("generated art: no %s sheet in %s", sheet, profile.c_str());
            _loaded = false;
        }
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            std::string(sheet) + ".plist", texture);
    }
}

GeneratedSheets::~GeneratedSheets() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::Files::getInstance()->setSearchPaths({});
}

}  // namespace game_test
