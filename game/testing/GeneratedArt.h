#pragma once

// The generated art for game tests and benchmarks (720p unless asked otherwise): the harness
// options that point the resource root at it, and the two interface sheets loaded as the loading
// scene would load them, forgotten again at the end; with what the screens' fixtures share. A
// test folder or benchmark that uses it depends on the "assets" target.

#include <string>

#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "engine/testing/Harness.h"

namespace game_test {

inline engine::Harness::Options generatedArtOptions() {
    engine::Harness::Options options;
    options.resourceRoot = HS_ASSETS_DIR;
    return options;
}

// The games manager finds its catalog checked at the harness's start, so it asks no server.
inline void markCatalogChecked(const engine::Harness& harness) {
    engine::Settings::getInstance()->setDoubleForKey(
        "LuGamesManager.lastCheckedUpdate",
        static_cast<double>(harness.clock().wallTime().seconds));
}

// The one layer that a game scene holds (every screen's createScene makes such a scene) if it
// is a T, else null.
template <typename T>
T* layerOf(engine::Scene* scene) {
    return scene && scene->getChildrenCount() == 1
               ? dynamic_cast<T*>(scene->getChildren().front().get())
               : nullptr;
}

class GeneratedSheets {
public:
    explicit GeneratedSheets(const std::string& profile = "720p") {
        engine::Files::getInstance()->setSearchPaths({profile});
        for (const char* sheet : {"ui1", "ui2"}) {
            engine::Texture* texture =
                engine::TextureCache::getInstance()->addImage(std::string(sheet) + ".webp");
            if (!texture) {
                engine::log("generated art: no %s sheet in %s", sheet, profile.c_str());
                _loaded = false;
            }
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                std::string(sheet) + ".plist", texture);
        }
    }
    ~GeneratedSheets() {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::Files::getInstance()->setSearchPaths({});
    }
    GeneratedSheets(const GeneratedSheets&) = delete;
    GeneratedSheets& operator=(const GeneratedSheets&) = delete;

    bool loaded() const { return _loaded; }  // both sheets decoded

private:
    bool _loaded = true;
};

}  // namespace game_test
