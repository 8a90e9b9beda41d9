/*
 * Turns the director's queued inputs into script lines as they arrive. The constructor writes the
 * head and then registers an observer; each input goes to _record(), which first lets _catchUp()
 * write the missing frames and clock shift, then writes the input's own line. `_replayed` has to
 * grow by one for each such line, because the waits are worked out from it.
 */
#include "desktop/SessionRecorder.h"

#include <cmath>
#include <cstdio>

#include "engine/automation/ScriptCommand.h"
#include "engine/core/Clock.h"

namespace desktop {

namespace {

// Whole seconds of a Unix time and design points alike, without an exponent.
std::string number(double value) {
    // Six digits, the default of %g, would turn 1700000000 into 1.7e+09. Fifteen keep such a time
    // whole with five decimals to spare.
    char text[48];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

}  // namespace

SessionRecorder::SessionRecorder(const std::string& path, const engine::Size& frameSize,
                                 double clockStart, bool realClock)
    : _out(path, std::ios::trunc), _clockStart(clockStart), _realClock(realClock) {
    const std::string size = std::to_string(static_cast<int>(frameSize.width)) + "x" +
                             std::to_string(static_cast<int>(frameSize.height));
    _line("# A recorded session. Replay: hollowseek --headless --clock-start " +
          number(clockStart) + " --frame-size " + size + " --script FILE");
    _line("# clock-start " + number(clockStart) + " frame-size " + size);
    // The observer holds `this`, so it must be taken off before the recorder goes; the destructor
    // does so.
    engine::Director::getInstance()->setInputObserver(
        [this](const engine::Director::QueuedInput& input) { _record(input); });
}

SessionRecorder::~SessionRecorder() {
    // Asks for the director only if it is alive, so that a late destructor does not bring up a new
    // one. Without it the closing wait is left out.
    if (engine::Director* director = engine::Director::getInstanceIfAlive()) {
        director->setInputObserver(nullptr);
        _catchUp(director->getTotalFrames());
    }
}

void SessionRecorder::_line(const std::string& text) {
    _out << text << '\n';
    _out.flush();  // a session that ends by a crash keeps what it recorded
}

void SessionRecorder::_catchUp(unsigned frame) {
    // An input at frame 10 with `_replayed` at 1 writes "frames 9", and its own line then makes
    // the count 11. A second input in frame 10 finds the count already past it and writes no wait;
    // the next gap comes out shorter by that much. The comparison also keeps the unsigned
    // subtraction from wrapping.
    if (frame > _replayed) {
        _line("frames " + std::to_string(frame - _replayed));
        _replayed = frame;
    }
    if (!_realClock)
        return;
    // The replay's wall clock is the start plus its frames; bring it up to the real one.
    const engine::WallTime now = engine::Clock::get().wallTime();
    const double real = static_cast<double>(now.seconds) + now.microseconds / 1e6 - _clockStart;
    // The replay's time since the start: the frames at their nominal length plus the shifts
    // already written.
    const double replay =
        frame * engine::Director::getInstance()->getAnimationInterval() + _clockShift;
    // Differences under a millisecond wait for a later input, and a replay clock that is ahead is
    // left alone, as shifts only go forward.
    if (real - replay >= 0.001) {
        // Rounded down to milliseconds so that rounding does not push the replay past the real
        // clock. At frame 600 of 1/60 s the replay stands at 10 s; a real 10.0505 s gives "clock
        // +0.05", and the remaining half millisecond stays in the next difference.
        const double shift = std::floor((real - replay) * 1000) / 1000;
        _line("clock +" + number(shift));
        _clockShift += shift;
    }
}

void SessionRecorder::_record(const engine::Director::QueuedInput& input) {
    using Kind = engine::Director::QueuedInput::Kind;
    using Code = engine::EventTouch::EventCode;
    _catchUp(engine::Director::getInstance()->getTotalFrames());
    switch (input.kind) {
        case Kind::TOUCHES: {
            const char* verb = input.code == Code::BEGAN   ? "down"
                               : input.code == Code::MOVED ? "move"
                               : input.code == Code::ENDED ? "up"
                                                           : nullptr;
            if (!verb) {  // cancelled fingers: the script cancels them all
                _line("cancel");
                ++_replayed;
                break;
            }
            // All fingers of one event share a line as id, x, y triples, so they replay in one
            // frame.
            std::string line = verb;
            for (const engine::TouchPoint& point : input.points) {
                line.append(" ").append(std::to_string(point.id));
                line.append(" ").append(number(point.location.x));
                line.append(" ").append(number(point.location.y));
            }
            _line(line);
            ++_replayed;
            break;
        }
        case Kind::KEY:
            // The script's key presses and releases in one frame: the press stands for both.
            if (const char* name = engine::ScriptCommand::keyName(input.key);
                input.pressed && name) {
                // Releases, and keys the script has no name for, write no line and must leave the
                // count as it is.
                _line(std::string("key ") + name);
                ++_replayed;
            }
            break;
        case Kind::CANCEL_ALL:
            _line("cancel");
            ++_replayed;
            break;
    }
}

}  // namespace desktop
