#pragma once

#include <fstream>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/runtime/Director.h"

namespace desktop {

// Writes what the player does as an automation script that replays headless: the clock start
// and frame size in its head, then the touches and keys at the frames they came in, with the
// frames between them as waits. Each replayed touch or key line runs one frame, and the waits
// count those frames, so the replay meets every input at the frame it was given. In a window,
// where frames may fall behind the wall clock, `clock +SECONDS` lines keep the replay's wall
// clock with the recorded one (what a level's draw is seeded from).
class SessionRecorder {
public:
    // Starts listening to the director's input. `realClock`: the wall clock is real (a window).
    SessionRecorder(const std::string& path, const engine::Size& frameSize, double clockStart,
                    bool realClock);
    ~SessionRecorder();  // the frames since the last input, and stops listening
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    bool isOpen() const { return _out.is_open() && _out.good(); }

private:
    void _record(const engine::Director::QueuedInput& input);
    void _catchUp(unsigned frame);  // waits (and wall clock) up to the input queued at `frame`
    void _line(const std::string& text);

    std::ofstream _out;
    double _clockStart;
    bool _realClock;
    double _clockShift = 0;  // seconds of `clock +` written so far
    unsigned _replayed = 1;  // frames the replay has run: its first scene's, then one a line
};

}  // namespace desktop
