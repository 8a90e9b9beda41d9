#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "desktop/ScriptCommand.h"
#include "engine/runtime/GesturePlayer.h"

namespace engine {
class VirtualClock;
}

namespace desktop {

// Runs automation commands against the running program, one line at a time, so that a driver
// on standard input can read each answer before it writes the next command.
class FrameStats;

class Automation {
public:
    struct Host {
        std::function<bool()> runFrame;         // one frame; false once the program is ending
        engine::VirtualClock* clock = nullptr;  // headless only
        double frameInterval = 1.0 / 60;
        std::ostream& out;       // where dump, settings and stats go without a FILE
        FrameStats& frameStats;  // the frames that runFrame ran
    };

    // Exit statuses of run().
    static constexpr int kDone = 0;       // the script ended, or quit, or the program ended
    static constexpr int kFailed = 1;     // a command could not do its work
    static constexpr int kBadScript = 2;  // an unknown command or a malformed line

    explicit Automation(Host host)
        : _host(host), _gestures(host.frameInterval, [this] { return _frames(1); }) {}

    // Reads and runs commands until the end of `in`. A bad line stops it with a message on
    // standard error naming the line: with `checkWholeFirst` (a script file) before any line
    // runs, otherwise (standard input) when it is reached.
    int run(std::istream& in, bool checkWholeFirst);

private:
    static constexpr int kGoOn = -1;  // _run: the script goes on
    // Reads one line into `commands` (nothing for a blank or comment line); false at the end of
    // `in` or at a bad line (then _bad is set).
    bool _nextCommand(std::istream& in, int line, std::vector<ScriptCommand>& commands);
    int _run(const ScriptCommand& command);  // kGoOn, or the exit status
    bool _execute(const ScriptCommand& command, std::string& error);
    bool _frames(int count);  // false once the program is ending
    // Frames on real time until no transfer, decode or extraction is in flight; false (with
    // `error`) when `limitSeconds` of real time run out first.
    bool _idle(double limitSeconds, std::string& error);
    bool _write(const std::string& text, const std::string& file, std::string& error);

    Host _host;
    engine::GesturePlayer _gestures;
    bool _ending = false;  // the program ended under the script (window closed, quit)
    bool _bad = false;     // a line that is not a command was read
};

}  // namespace desktop
