#pragma once

#include <functional>

#include "engine/scene/ColorLayer.h"

namespace engine {
class Scene;
}

// The first scene: the loader's logo and bar on black while the interface sheets and the main
// menu's background load, then on to the main menu.
class LoadingScene : public engine::ColorLayer {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<engine::Scene> createScene();
    static engine::Ptr<LoadingScene> create();

    void loadResource();  // once, from the layer's first frame on stage

    // What the loading scene goes on to when it ends; null (the default) is the main menu.
    // The desktop program's start of a play from the command line sets it before the game runs.
    using NextScene = std::function<engine::Ptr<engine::Scene>()>;
    static void setNextScene(NextScene next);

protected:
    LoadingScene() = default;
    bool init() override;

private:
    inline static NextScene nextScene;
};
