#include "desktop/Automation.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include "desktop/FrameStats.h"
#include "desktop/SceneDump.h"
#include "desktop/SettingsDump.h"
#include "engine/core/Clock.h"
#include "engine/net/Downloader.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/JpegWriter.h"
#include "engine/render/sdl/PngWriter.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"

namespace desktop {

namespace {

using Kind = ScriptCommand::Kind;

constexpr int kJpegQuality = 92;  // a screenshot for people to look at

}  // namespace

int Automation::run(std::istream& in, bool checkWholeFirst) {
    std::vector<ScriptCommand> checked;
    if (checkWholeFirst) {
        for (int line = 1; _nextCommand(in, line, checked); ++line) {
        }
        if (_bad)
            return kBadScript;
        for (const ScriptCommand& command : checked) {
            if (const int status = _run(command); status != kGoOn)
                return status;
        }
        return kDone;
    }
    for (int line = 1; !_ending; ++line) {
        std::vector<ScriptCommand> one;
        if (!_nextCommand(in, line, one))
            return _bad ? kBadScript : kDone;
        if (!one.empty()) {
            if (const int status = _run(one.front()); status != kGoOn)
                return status;
        }
    }
    return kDone;
}

bool Automation::_nextCommand(std::istream& in, int line, std::vector<ScriptCommand>& commands) {
    std::string text;
    if (!std::getline(in, text))
        return false;
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    std::string error;
    auto command = ScriptCommand::parse(text, line, error);
    if (command) {
        commands.push_back(std::move(*command));
    } else if (!error.empty()) {
        std::cerr << "hollowseek: script " << error << std::endl;
        _bad = true;
        return false;
    }
    return true;  // blank or comment lines add nothing
}

int Automation::_run(const ScriptCommand& command) {
    if (_ending || command.kind == Kind::QUIT)
        return kDone;
    std::string error;
    if (!_execute(command, error)) {
        std::cerr << "hollowseek: script line " << command.line << ": " << error << std::endl;
        return command.kind == Kind::CLOCK ? kBadScript : kFailed;
    }
    return kGoOn;
}

bool Automation::_frames(int count) {
    for (int i = 0; i < count && !_ending; ++i)
        _ending = !_host.runFrame();
    return !_ending;
}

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
            _frames(_gestures.framesFor(c.seconds));
            return true;
        case Kind::FRAMES:
            _frames(c.count);
            return true;
        case Kind::TAP:
            _gestures.tap(c.from);
            return true;
        case Kind::DOWN:
            _gestures.touch(engine::EventTouch::EventCode::BEGAN, c.fingers);
            return true;
        case Kind::MOVE:
            _gestures.touch(engine::EventTouch::EventCode::MOVED, c.fingers);
            return true;
        case Kind::UP:
            _gestures.touch(engine::EventTouch::EventCode::ENDED, c.fingers);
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
            const bool written = ScriptCommand::isJpegName(c.file)
                                     ? engine::JpegWriter::write(image, c.file, kJpegQuality)
                                     : engine::PngWriter::write(image, c.file);
            if (!written) {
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
        case Kind::QUIT:
            return true;
    }
    return true;
}

}  // namespace desktop
