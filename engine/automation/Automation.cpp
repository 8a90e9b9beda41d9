/*
 * Turns script lines into commands and runs them in order against the running program. run takes
 * lines from a stream and runLine a single one; _parse makes the command, _run decides the exit
 * status, and _execute does the work through the gestures, the director and the host's sink.
 * Frames run through _frames, which the gesture player also calls back. Two flags last from line
 * to line: _ending once the program ends or the script quits, and _bad after a malformed line.
 */
#include "engine/automation/Automation.h"

#include <chrono>
#include <cstdio>
#include <istream>
#include <thread>
#include <vector>

#include "engine/automation/AutomationSink.h"
#include "engine/automation/FrameStats.h"
#include "engine/automation/SceneDump.h"
#include "engine/automation/SettingsDump.h"
#include "engine/core/Clock.h"
#include "engine/net/Downloader.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"

namespace engine {

namespace {

using Kind = ScriptCommand::Kind;

}  // namespace

int Automation::run(std::istream& in, bool checkWholeFirst) {
    std::string text;
    // Here a line is run before the next is read, so a driver can wait for an answer and then
    // choose its next command.
    if (!checkWholeFirst) {
        for (int line = 1; std::getline(in, text); ++line) {
            if (const int status = runLine(text, line); status != kRunning)
                return status;
        }
        return kDone;
    }
    // Parsing comes before the first command runs, so even a bad last line leaves the program
    // untouched. The check ends at the first bad line, and just that one is reported.
    std::vector<ScriptCommand> checked;
    for (int line = 1; std::getline(in, text); ++line) {
        if (auto command = _parse(text, line))
            checked.push_back(std::move(*command));
        else if (_bad)
            return kBadScript;
    }
    // If the program ends during a command, that command still gives kRunning; the next _run sees
    // _ending and returns kDone.
    for (const ScriptCommand& command : checked) {
        if (const int status = _run(command); status != kRunning)
            return status;
    }
    return kDone;
}

// The flags are looked at before parsing, so a line after a bad one is refused whatever it says.
int Automation::runLine(const std::string& text, int line) {
    if (_bad)
        return kBadScript;
    if (_ending)
        return kDone;
    const auto command = _parse(text, line);
    if (!command)
        return _bad ? kBadScript : kRunning;  // blank or comment lines do nothing
    const int status = _run(*command);
    // Tells the end with the very line that met it, such as a wait cut short by a closed window,
    // not one line later. A failure keeps its own status.
    return status == kRunning && _ending ? kDone : status;
}

std::optional<ScriptCommand> Automation::_parse(std::string text, int line) {
    // getline strips just the newline, so a script with Windows line ends still has a carriage
    // return here.
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    std::string error;
    auto command = ScriptCommand::parse(text, line, error);
    // No command and no error text means a blank or comment line, which must not set _bad.
    if (!command && !error.empty()) {
        _host.sink.reportProblem("script " + error);
        _bad = true;
    }
    return command;
}

int Automation::_run(const ScriptCommand& command) {
    // Quit is settled here and does not reach _execute.
    if (_ending || command.kind == Kind::QUIT) {
        _ending = true;
        return kDone;
    }
    std::string error;
    if (!_execute(command, error)) {
        _host.sink.reportProblem("script line " + std::to_string(command.line) + ": " + error);
        // clock fails only for want of a virtual clock, so the script does not suit this run; that
        // counts as a bad script, not as work that failed.
        return command.kind == Kind::CLOCK ? kBadScript : kFailed;
    }
    return kRunning;
}

// A false from runFrame is kept in _ending, so a long wait stops early and later calls run no
// frame.
bool Automation::_frames(int count) {
    for (int i = 0; i < count && !_ending; ++i)
        _ending = !_host.runFrame();
    return !_ending;
}

// Limit and pacing go by the system clock, whichever clock the program runs on. Idleness is tested
// before the limit, so a limit of 0 succeeds when nothing is in flight. The limit is tested
// between frames, so a slow frame can overrun it.
bool Automation::_idle(double limitSeconds, std::string& error) {
    const SystemClock real;
    const double start = real.monotonicSeconds();
    double next = start;
    for (;;) {
        const int transfers = Downloader::getTransfersInFlight();
        const size_t results = Director::getInstance()->getScheduler()->getExpectedTaskCount();
        if (transfers == 0 && results == 0)
            return true;
        if (real.monotonicSeconds() - start >= limitSeconds) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "idle: after %g s still %d downloads and %zu picture decodes or zip "
                          "extractions in flight",
                          limitSeconds, transfers, results);
            error = text;
            return false;
        }
        if (!_frames(1))
            return true;  // the program is ending
        // One frame interval of real time a frame, so that the virtual clock follows real time
        // while the transfers run at theirs.
        next += _host.frameInterval;
        // With an interval of 16.7 ms, a frame that took 5 ms leaves 11.7 ms to sleep. One that
        // took 40 ms is already late, so `next` restarts from now; otherwise the following frames
        // would rush to catch up.
        const double ahead = next - real.monotonicSeconds();
        if (ahead > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
        else
            next = real.monotonicSeconds();
    }
}

bool Automation::_execute(const ScriptCommand& c, std::string& error) {
    Director* director = Director::getInstance();
    switch (c.kind) {
        case Kind::WAIT:
            // The result can be dropped, because _ending already records an early end and the
            // callers look there.
            _frames(_gestures.framesFor(c.seconds));
            return true;
        case Kind::FRAMES:
            _frames(c.count);
            return true;
        case Kind::TAP:
            _gestures.tap(c.from);
            return true;
        case Kind::DOWN:
            _gestures.touch(EventTouch::EventCode::BEGAN, c.fingers);
            return true;
        case Kind::MOVE:
            _gestures.touch(EventTouch::EventCode::MOVED, c.fingers);
            return true;
        case Kind::UP:
            _gestures.touch(EventTouch::EventCode::ENDED, c.fingers);
            return true;
        case Kind::CANCEL:
            _gestures.touchCancel();
            return true;
        case Kind::DRAG:
            _gestures.drag(c.from, c.to, c.seconds);
            return true;
        case Kind::PINCH:
            _gestures.pinch(c.from, c.startDistance, c.endDistance, c.seconds);
            return true;
        case Kind::KEY:
            _gestures.pressKey(c.key);
            return true;
        case Kind::DUMP: {
            const Scene* scene = director->getRunningScene();
            if (!scene) {
                error = "dump: no scene is running";
                return false;
            }
            return _host.sink.writeText(SceneDump::toJson(*scene), c.file, error);
        }
        case Kind::SHOT: {
            Image image;
            if (!director->getRenderer() || !director->getRenderer()->readPixels(image)) {
                error = "shot: this renderer keeps no pictures of its frames";
                return false;
            }
            return _host.sink.writePicture(image, c.file, error);
        }
        case Kind::SETTINGS:
            return _host.sink.writeText(
                SettingsDump::toJson(Settings::getInstance()->getAllEntries()), c.file, error);
        case Kind::IDLE:
            return _idle(c.seconds, error);
        case Kind::STATS:
            // report empties the recorded times before the sink gets the text, so a failed
            // delivery still starts a new period.
            return _host.sink.writeText(_host.frameStats.report(director->getRunningScene()),
                                        c.file, error);
        case Kind::CLOCK:
            if (!_host.clock) {
                error = "clock +SECONDS needs --headless (the window runs on the real clock)";
                return false;
            }
            _host.clock->advanceWallClock(c.seconds);
            return true;
        case Kind::QUIT:
            return true;
    }
    return true;
}

}  // namespace engine
