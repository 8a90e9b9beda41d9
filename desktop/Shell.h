#pragma once

#include <string>

#include "desktop/CommandLine.h"

namespace desktop {

// The desktop program from start to end: services, view, renderer, sound, the application,
// then the frame loop (interactive, or driven by a script). Returns the exit status.
class Shell {
public:
    // 0: ended normally; 1: could not start, another copy runs on the writable folder
    // (kAlreadyRunning) or a script command failed; 2: bad script line, or a resource root that
    // holds no art (kNoResources).
    int run(const CommandLine& commandLine, const std::string& programPath);

    static constexpr int kNoResources = 2;
    static constexpr int kAlreadyRunning = 1;
};

}  // namespace desktop
