#pragma once

// The generated art for game tests and benchmarks (720p unless asked otherwise): the harness
// options that point the resource root at it, and the two interface sheets loaded as the loading
// scene would load them, forgotten again at the end; with what the screens' fixtures share. The
// game_testing library depends on the "assets" target, so the art is there before they run.

#include <string>

#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

namespace game_test {

engine::Harness::Options generatedArtOptions();

// The games manager finds its catalog checked at the harness's start, so it asks no server.
void markCatalogChecked(const engine::Harness& harness);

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
    explicit GeneratedSheets(const std::string& profile = "720p");
    ~GeneratedSheets();
    GeneratedSheets(const GeneratedSheets&) = delete;
    GeneratedSheets& operator=(const GeneratedSheets&) = delete;

    bool loaded() const { return _loaded; }  // both sheets decoded

private:
    bool _loaded = true;
};

}  // namespace game_test
