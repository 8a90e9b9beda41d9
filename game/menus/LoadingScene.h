#pragma once

#include <functional>

#include "engine/scene/ColorLayer.h"
#include "game/app/Screen.h"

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

    // The screen the loading scene goes on to when it ends, asked as it ends; null (the default)
    // is the main menu. A shell's start of a play from its command line sets it before the game
    // runs.
    using NextScreen = std::function<Screen()>;
    static void setNextScreen(NextScreen next);

protected:
    LoadingScene() = default;
    bool init() override;

private:
    inline static NextScreen nextScreen;
};
