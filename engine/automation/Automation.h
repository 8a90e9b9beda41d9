#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "engine/automation/ScriptCommand.h"
#include "engine/runtime/GesturePlayer.h"

namespace engine {

class AutomationSink;
class FrameStats;
class VirtualClock;

// Runs automation commands against the running program, one line at a time, so that a driver
// can read each answer before it sends the next command. Every shell runs the same commands
// through it; the shell runs the frames and takes the answers (Host).
class Automation {
public:
    struct Host {
        std::function<bool()> runFrame;  // one frame; false once the program is ending
        VirtualClock* clock = nullptr;   // headless only
        double frameInterval = 1.0 / 60;
        AutomationSink& sink;    // where dump, settings, stats and shot answer, and problems go
        FrameStats& frameStats;  // the frames that runFrame ran
    };

    // Exit statuses of a script.
    static constexpr int kDone = 0;       // the script ended, or quit, or the program ended
    static constexpr int kFailed = 1;     // a command could not do its work
    static constexpr int kBadScript = 2;  // an unknown command or a malformed line
    static constexpr int kRunning = -1;   // runLine: the script goes on

    explicit Automation(Host host)
        : _host(host), _gestures(host.frameInterval, [this] { return _frames(1); }) {}

    // Reads and runs commands until the end of `in`; returns the exit status. A bad line stops
    // it, reported to the sink: with `checkWholeFirst` (a script file) before any line runs,
    // otherwise (a driver's lines as they come) when it is reached.
    int run(std::istream& in, bool checkWholeFirst);
    // Runs one line of a script, `line` counting from 1: kRunning, or the exit status that
    // ends the script. After the end, every further line answers kDone.
    int runLine(const std::string& text, int line);

private:
    // The command on one line (none for a blank or comment line); a bad line sets _bad.
    std::optional<ScriptCommand> _parse(std::string text, int line);
    int _run(const ScriptCommand& command);  // kRunning, or the exit status
    bool _execute(const ScriptCommand& command, std::string& error);
    bool _frames(int count);  // false once the program is ending
    // Frames on real time until no transfer, decode or extraction is in flight; false (with
    // `error`) when `limitSeconds` of real time run out first.
    bool _idle(double limitSeconds, std::string& error);

    Host _host;
    GesturePlayer _gestures;
    bool _ending = false;  // the program ended under the script (window closed, quit)
    bool _bad = false;     // a line that is not a command was read
};

}  // namespace engine
