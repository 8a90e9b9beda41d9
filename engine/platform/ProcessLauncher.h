#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Starts other programs directly (never through a shell), without waiting for them. Everything
// the engine launches goes through here, so tests can put a recording launcher in its place.
// Main thread.
class ProcessLauncher {
public:
    // argv[0] is looked up in PATH. True when the program was started.
    using Launch = std::function<bool(const std::vector<std::string>& argv)>;

    static bool launch(const std::vector<std::string>& argv);  // through the current launcher
    static void setLauncher(Launch launcher);                  // null puts the system's back
    static bool spawnDetached(const std::vector<std::string>& argv);  // the system's launcher
};

}  // namespace engine
