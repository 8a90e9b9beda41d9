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
    std::string record;                     // --record FILE: the session as a script
    // --wait-for-folder SECONDS: headless, how long to wait for another copy to leave the
    // writable folder before giving up (a window says at once that one is running).
    std::optional<double> folderWait;
    // --level N and --mode M: a play of that level and mode once the loading scene ends. Either
    // one asks for the play; the other then keeps its default (level 1, image mode).
    std::optional<int> level;  // 1 to 12
    std::optional<int> mode;   // a PlayMode
    bool help = false;         // --help

    // Null with `error` set (naming the flag) when the arguments are not a valid command line.
    // Each flag also takes the form --flag=VALUE.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args,
                                            std::string& error);
    // The flags and their meaning, one line or more each, as --help prints them.
    static std::string usage();
};

}  // namespace desktop
