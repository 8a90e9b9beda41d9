#pragma once

#include <memory>
#include <string>

namespace engine {
class Application;
}

namespace desktop {

// What the shell knows at start-up that the application may need.
struct LaunchSettings {
    std::string catalogUrl;  // --catalog-url, or the build's CATALOG_BASE_URL
    bool headless = false;
};

// The one place that chooses what the program runs. The shell makes the view, the renderer and
// the services first, then calls the application's applicationDidFinishLaunching(), which runs
// the first scene. Until the game's application object takes this place it is the engine demo.
std::unique_ptr<engine::Application> createFirstApplication(const LaunchSettings& settings);

}  // namespace desktop
