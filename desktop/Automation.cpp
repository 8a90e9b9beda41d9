/*
 * Plays a script of automation commands into the program, one line at a time: run() reads and
 * parses a line, _execute() carries it out, and the outcome becomes the return code. The wait,
 * frames and idle commands advance the program through _frames(), which notes in _ending that the
 * program is closing; run() then reads no further line. Lines are parsed just before they run, so
 * when a bad line stops the script, the commands above it have already taken effect.
 */
#include "desktop/Automation.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include "desktop/FrameStats.h"
#include "desktop/SceneDump.h"
#include "desktop/SettingsDump.h"
#include "engine/core/Clock.h"
#include "engine/net/Downloader.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/PngWriter.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"

namespace desktop {

namespace {

using Kind = ScriptCommand::Kind;

}  // namespace

// Gives kDone at a quit command, at the end of the input and when the program itself ends, so
// closing the window in mid-script is no failure. A line that does not parse gives kBadScript.
int Automation::run(std::istream& in) {
    std::string text;
    for (int line = 1; !_ending && std::getline(in, text); ++line) {
        // getline() drops only the '\n'; a script with CRLF line ends would otherwise hand a stray
        // '\r' to the parser.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        std::string error;
        const auto command = ScriptCommand::parse(text, line, error);
        if (!command) {
            if (error.empty())
                continue;  // blank or comment
            std::cerr << "hollowseek: script " << error << std::endl;
            return kBadScript;
        }
        if (command->kind == Kind::QUIT)
            return kDone;
        if (!_execute(*command, error)) {
            std::cerr << "hollowseek: script line " << line << ": " << error << std::endl;
            // A clock command fails only where there is no virtual clock. The script then does not
            // suit the way the program was started, so it counts as a bad script rather than a
            // failed command.
            return command->kind == Kind::CLOCK ? kBadScript : kFailed;
        }
    }
    return kDone;
}

// Stops early once runFrame() returns false. The result tells whether the program goes on, not
// whether all the frames ran for their own sake: a count of 0 runs none and still gives false
// after the end.
bool Automation::_frames(int count) {
    for (int i = 0; i < count && !_ending; ++i)
        _ending = !_host.runFrame();
    return !_ending;
}

// With nothing in flight it succeeds without running a frame, even at a limit of 0; with work in
// flight, a limit of 0 fails on the first pass. The limit is in real seconds, whatever the virtual
// clock shows.
bool Automation::_idle(double limitSeconds, std::string& error) {
    const engine::SystemClock real;
    const double start = real.monotonicSeconds();
    double next = start;
    for (;;) {
        const int transfers = engine::Downloader::getTransfersInFlight();
        const size_t results =
            engine::Director::getInstance()->getScheduler()->getExpectedTaskCount();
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
        const double ahead = next - real.monotonicSeconds();
        // At an interval of 1/60 s, a frame that took 4 ms leaves about 12.7 ms to sleep. After a
        // slow frame the schedule restarts from now, so the delay is not made up by a burst of
        // frames without pauses.
        if (ahead > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
        else
            next = real.monotonicSeconds();
    }
}

bool Automation::_write(const std::string& text, const std::string& file, std::string& error) {
    if (file.empty()) {
        _host.out << text << std::endl;
        return true;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text << '\n';
    // Closing flushes the buffer, so the one test after it catches a file that did not open as
    // well as a write that failed late, as on a full disk.
    out.close();
    if (!out) {
        error = "cannot write '" + file + "'";
        return false;
    }
    return true;
}

bool Automation::_execute(const ScriptCommand& c, std::string& error) {
    engine::Director* director = engine::Director::getInstance();
    switch (c.kind) {
        case Kind::WAIT:
            // The result is dropped on purpose: the program ending during a wait is no error, and
            // run() sees it in _ending.
            _frames(_gestures.framesFor(c.seconds));
            return true;
        case Kind::FRAMES:
            _frames(c.count);
            return true;
        case Kind::TAP:
            _gestures.tap(c.from);
            return true;
        case Kind::DOWN:
            _gestures.touchDown(c.count, c.from);
            return true;
        case Kind::MOVE:
            _gestures.touchMove(c.count, c.from);
            return true;
        case Kind::UP:
            _gestures.touchUp(c.count, c.from);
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
        case Kind::KEY_BACK:
            _gestures.pressKey(engine::EventKeyboard::KeyCode::KEY_BACK);
            return true;
        case Kind::DUMP: {
            const engine::Scene* scene = director->getRunningScene();
            if (!scene) {
                error = "dump: no scene is running";
                return false;
            }
            return _write(SceneDump::toJson(*scene), c.file, error);
        }
        case Kind::SHOT: {
            engine::Image image;
            if (!director->getRenderer() || !director->getRenderer()->readPixels(image)) {
                error = "shot: this renderer keeps no pictures of its frames";
                return false;
            }
            if (!engine::PngWriter::write(image, c.file)) {
                error = "shot: cannot write '" + c.file + "'";
                return false;
            }
            return true;
        }
        case Kind::SETTINGS:
            return _write(SettingsDump::toJson(engine::Settings::getInstance()->getAllEntries()),
                          c.file, error);
        case Kind::IDLE:
            return _idle(c.seconds, error);
        case Kind::STATS:
            return _write(_host.frameStats.report(director->getRunningScene()), c.file, error);
        case Kind::CLOCK:
            if (!_host.clock) {
                error = "clock +SECONDS needs --headless (the window runs on the real clock)";
                return false;
            }
            _host.clock->advanceWallClock(c.seconds);
            return true;
        // Not reached from run(), which returns at a quit command before it gets here.
        case Kind::QUIT:
            return true;
    }
    return true;
}

}  // namespace desktop
