#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Geometry.h"
#include "game/level/LevelTables.h"  // the levels a shell may start: kFirstLevel to kLastLevel
#include "game/level/PlayMode.h"     // the modes it may start them in

namespace engine {
class Application;
}

// What a shell (the desktop program, a browser page) needs of the game to start, drive and stop
// it, and all that it includes of the game; once started, the engine drives it.

// What the shell knows at start-up that the game needs before it starts.
struct LaunchSettings {
    std::string catalogUrl;  // the catalog server's base address
    // The play the loading scene goes on to instead of the main menu.
    struct StartPlay {
        int level = 1;
        int mode = IMAGE_MODE;
    };
    std::optional<StartPlay> startPlay;
};

// Whether the resource root holds the art of any screen profile; without it the game shows
// nothing, so a shell refuses to start.
bool resourcesHoldArt();

// The one place that chooses what the program runs: the game's application object, made by the
// same factory the phone's native hook calls. The shell sets up the services and the way views
// are made, then calls the application's applicationDidFinishLaunching(), which makes the view
// and runs the first scene.
std::unique_ptr<engine::Application> createFirstApplication(const LaunchSettings& settings);

// The picture folder ("2k", "1080p", "720p" or "480p") the game chooses for a frame of this
// many pixels among those the resource root holds: a shell that fetches its art (the web page)
// fetches only that one.
std::string screenProfileFolderFor(const engine::Size& frameSize);

// Lets the game's long-lived services go while the engine still runs: the framework, and with it
// the loader and the games manager, whose download threads hand their results to the director's
// scheduler and so must end before the director does.
void releaseGameServices();
