#include "desktop/Automation.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "desktop/SceneDump.h"
#include "desktop/SettingsDump.h"
#include "desktop/TouchFeed.h"
#include "engine/core/Clock.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/PngWriter.h"
#include "engine/runtime/Director.h"
#include "engine/storage/Settings.h"
#include "engine/scene/Scene.h"

namespace desktop {

namespace {

using Kind = ScriptCommand::Kind;

constexpr int kTapFinger = TouchFeed::kSingleFinger;

}  // namespace

int Automation::run(std::istream& in) {
    std::string text;
    for (int line = 1; !_ending && std::getline(in, text); ++line) {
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
            return command->kind == Kind::CLOCK ? kBadScript : kFailed;
        }
    }
    return kDone;
}

int Automation::_framesFor(double seconds) const {
    return static_cast<int>(std::ceil(seconds / _host.frameInterval - 1e-6));
}

bool Automation::_frames(int count) {
    for (int i = 0; i < count && !_ending; ++i)
        _ending = !_host.runFrame();
    return !_ending;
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
    TouchFeed& touches = _host.touches;
    engine::Director* director = engine::Director::getInstance();
    switch (c.kind) {
        case Kind::WAIT:
            _frames(_framesFor(c.seconds));
            return true;
        case Kind::FRAMES:
            _frames(c.count);
            return true;
        case Kind::TAP:
            touches.down(kTapFinger, c.from);
            _frames(1);
            touches.up(kTapFinger, c.from);
            _frames(1);
            return true;
        case Kind::DOWN:
            touches.down(c.count, c.from);
            _frames(1);
            return true;
        case Kind::MOVE:
            touches.move(c.count, c.from);
            _frames(1);
            return true;
        case Kind::UP:
            touches.up(c.count, c.from);
            _frames(1);
            return true;
        case Kind::CANCEL:
            touches.cancelAll();
            _frames(1);
            return true;
        case Kind::DRAG: {
            touches.down(kTapFinger, c.from);
            _frames(1);
            const int steps = std::max(1, _framesFor(c.seconds));
            for (int i = 1; i <= steps; ++i) {
                touches.move(kTapFinger,
                             c.from + (c.to - c.from) * (static_cast<float>(i) / steps));
                _frames(1);
            }
            touches.up(kTapFinger, c.to);
            _frames(1);
            return true;
        }
        case Kind::PINCH: {
            touches.downAll(TouchFeed::pinchFingers(c.from, c.startDistance));
            _frames(1);
            const int steps = std::max(1, _framesFor(c.seconds));
            for (int i = 1; i <= steps; ++i) {
                const float t = static_cast<float>(i) / steps;
                touches.moveAll(TouchFeed::pinchFingers(
                    c.from, c.startDistance + (c.endDistance - c.startDistance) * t));
                _frames(1);
            }
            touches.upAll(TouchFeed::pinchFingers(c.from, c.endDistance));
            _frames(1);
            return true;
        }
        case Kind::KEY_BACK:
            touches.backKey(true);
            touches.backKey(false);
            _frames(1);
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
