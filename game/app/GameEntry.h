#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/level/PlayMode.h"

namespace engine {
class Application;
}

namespace desktop {

// What the shell knows at start-up that the game needs before it starts.
struct LaunchSettings {
    std::string catalogUrl;  // --catalog-url, or the build's CATALOG_BASE_URL
    // --level and --mode: the play the loading scene goes on to instead of the main menu.
    struct StartPlay {
        int level = 1;
        int mode = IMAGE_MODE;
    };
    std::optional<StartPlay> startPlay;
};

// The one place that chooses what the program runs: the game's application object, made by the
// same factory the phone's native hook calls. The shell sets up the services and the way views
// are made, then calls the application's applicationDidFinishLaunching(), which makes the view
// and runs the first scene.
std::unique_ptr<engine::Application> createFirstApplication(const LaunchSettings& settings);

// Lets the game's long-lived services go while the engine still runs: the framework, and with it
// the loader and the games manager, whose download threads hand their results to the director's
// scheduler and so must end before the director does.
void releaseGameServices();

}  // namespace desktop
