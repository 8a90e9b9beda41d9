#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace desktop {

// What the command line asked for. Empty strings and unset optionals mean "the default".
struct CommandLine {
    std::string resources;                  // --resources DIR
    std::string writable;                   // --writable DIR
    std::string catalogUrl;                 // --catalog-url URL
    std::optional<engine::Size> frameSize;  // --frame-size WxH, in pixels
    bool headless = false;                  // --headless
    std::string script;                     // --script FILE, or "-" for standard input
    std::optional<double> clockStart;       // --clock-start SECONDS (Unix time)
    bool help = false;                      // --help

    // Null with `error` set (naming the flag) when the arguments are not a valid command line.
    // Each flag also takes the form --flag=VALUE.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args,
                                            std::string& error);
    static const char* usage();
};

}  // namespace desktop
