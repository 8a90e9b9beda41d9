/*
 * Turns taps, drags, pinches and key presses into events queued on the director, then runs a frame
 * so that each step is delivered before the next is made. Touch gestures are built from touch(),
 * and a false from the frame callback before the release ends the gesture there, with no release
 * queued.
 */
#include "engine/runtime/GesturePlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/events/EventDispatcher.h"
#include "engine/runtime/Director.h"

namespace engine {

std::vector<TouchPoint> GesturePlayer::pinchFingers(Vec2 centre, float distance) {
    const Vec2 half(distance / 2, 0);
    return {{1, centre - half}, {2, centre + half}};
}

int GesturePlayer::framesFor(double seconds, double frameInterval) {
    // The 1e-6 absorbs rounding in the division: a quotient a hair above 6 still gives 6 frames,
    // while 6.5 gives 7. Zero or negative seconds give 0. The interval must be above zero.
    return std::max(0, static_cast<int>(std::ceil(seconds / frameInterval - 1e-6)));
}

int GesturePlayer::_steps(double seconds) const {
    // At least one, so that a drag of no duration still moves to its end point, and the callers
    // can divide by the result.
    return std::max(1, framesFor(seconds));
}

bool GesturePlayer::touch(EventTouch::EventCode code, std::vector<TouchPoint> points) {
    Director::getInstance()->queueTouches(code, std::move(points));
    return _runFrame();
}

bool GesturePlayer::touchDown(int id, Vec2 location) {
    return touch(EventTouch::EventCode::BEGAN, {{id, location}});
}

bool GesturePlayer::touchMove(int id, Vec2 location) {
    return touch(EventTouch::EventCode::MOVED, {{id, location}});
}

bool GesturePlayer::touchUp(int id, Vec2 location) {
    return touch(EventTouch::EventCode::ENDED, {{id, location}});
}

bool GesturePlayer::touchCancel() {
    Director::getInstance()->queueCancelAllTouches();
    return _runFrame();
}

bool GesturePlayer::tap(Vec2 location) {
    return touchDown(kSingleFinger, location) && touchUp(kSingleFinger, location);
}

bool GesturePlayer::drag(Vec2 from, Vec2 to, double seconds) {
    if (!touchDown(kSingleFinger, from))
        return false;
    const int steps = _steps(seconds);
    for (int i = 1; i <= steps; ++i) {
        // The press already stood at `from`, so i starts at 1: with 4 steps the moves land at 1/4,
        // 2/4, 3/4 and the full way. The cast keeps i / steps from being an integer division.
        if (!touchMove(kSingleFinger, from + (to - from) * (static_cast<float>(i) / steps)))
            return false;
    }
    return touchUp(kSingleFinger, to);
}

bool GesturePlayer::pinch(Vec2 centre, float fromDistance, float toDistance, double seconds) {
    using Code = EventTouch::EventCode;
    if (!touch(Code::BEGAN, pinchFingers(centre, fromDistance)))
        return false;
    const int steps = _steps(seconds);
    for (int i = 1; i <= steps; ++i) {
        const float distance = fromDistance + (toDistance - fromDistance) * i / steps;
        if (!touch(Code::MOVED, pinchFingers(centre, distance)))
            return false;
    }
    return touch(Code::ENDED, pinchFingers(centre, toDistance));
}

bool GesturePlayer::pressKey(EventKeyboard::KeyCode key) {
    Director* director = Director::getInstance();
    // Both are queued before the one frame runs, so the input step delivers the press and then the
    // release.
    director->queueKey(key, true);
    director->queueKey(key, false);
    return _runFrame();
}

}  // namespace engine
