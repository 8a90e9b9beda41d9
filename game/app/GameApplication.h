#pragma once

#include "engine/runtime/Application.h"

// The game's application object: what the engine asks at start-up and at each change of the
// app's life cycle. Made once per process by engine::createApplication(), which the platform
// shells call (the native hook on the phone, the desktop program's main).
class GameApplication : public engine::Application {
public:
    GameApplication() = default;
    ~GameApplication() override = default;

    // Makes a view when the platform shell has not ("My Game", 1280 x 720 at zoom 0.75), sets
    // 60 frames a second, brings up the framework and runs the loading scene. False only when
    // there is no view at all to run on.
    bool applicationDidFinishLaunching() override;
    // The main loop stops and the music pauses, until the app comes back.
    void applicationDidEnterBackground() override;
    // The main loop runs again; the music resumes only if the player has it on.
    void applicationWillEnterForeground() override;
    // 8 bits for each colour and alpha, a 24-bit depth and an 8-bit stencil buffer.
    void initContextAttributes() override;
};
