#pragma once

#include "desktop/FirstApplication.h"
#include "engine/runtime/Application.h"

namespace desktop {

// The engine's demo, run until the game's application object takes its place: one scene that
// shows what the engine draws and how its widgets answer the mouse and the automation.
class DemoApplication : public engine::Application {
public:
    explicit DemoApplication(LaunchSettings settings) : _settings(std::move(settings)) {}
    bool applicationDidFinishLaunching() override;

private:
    LaunchSettings _settings;
};

}  // namespace desktop
