#pragma once

#include "engine/scene/ColorLayer.h"

namespace engine {
class Scene;
}

// The first scene: the loader's logo and bar on black while the interface sheets and the main
// menu's background load, then on to the main menu.
class LoadingScene : public engine::ColorLayer {
public:
    static engine::Ptr<engine::Scene> createScene();
    static engine::Ptr<LoadingScene> create();

    bool init() override;
    void loadResource();  // once, from the layer's first frame on stage

protected:
    LoadingScene() = default;
};
