#pragma once

#include <functional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/TouchInput.h"

namespace engine {

// Plays fingers and keys into the director's input queue the way a hand would, one step a
// frame: a tap is a press and a release in two frames; a drag and a pinch move once a frame,
// evenly, over the frames that their seconds take. The test harness, the automation script and
// the desktop's mouse all play their gestures with the same fingers and the same timing.
class GesturePlayer {
public:
    // Runs one frame; false once the program is ending, which ends the gesture where it is.
    using RunFrame = std::function<bool()>;

    GesturePlayer(double frameInterval, RunFrame runFrame)
        : _frameInterval(frameInterval), _runFrame(std::move(runFrame)) {}

    // The one finger of taps and drags.
    static constexpr int kSingleFinger = 0;
    // The two fingers of a pinch, `distance` apart on a level line through `centre`. Their ids
    // differ from the single finger's, so that a window's mouse can hold both at once.
    static std::vector<TouchPoint> pinchFingers(Vec2 centre, float distance);
    // Whole frames that `seconds` take, rounded up (a hair over a whole frame is not another).
    static int framesFor(double seconds, double frameInterval);
    int framesFor(double seconds) const { return framesFor(seconds, _frameInterval); }

    // Each returns false once the program is ending. Locations are design points.
    bool touchDown(int id, Vec2 location);
    bool touchMove(int id, Vec2 location);
    bool touchUp(int id, Vec2 location);
    bool touchCancel();  // every finger that is down
    bool touch(EventTouch::EventCode code, std::vector<TouchPoint> fingers);  // in one event
    bool tap(Vec2 location);
    bool drag(Vec2 from, Vec2 to, double seconds);
    bool pinch(Vec2 centre, float fromDistance, float toDistance, double seconds);
    bool pressKey(EventKeyboard::KeyCode key);  // down and up in one frame

private:
    int _steps(double seconds) const;  // moves of a drag or pinch: one a frame, at least one

    double _frameInterval;
    RunFrame _runFrame;
};

}  // namespace engine
