#pragma once

#include <vector>

#include "engine/events/TouchInput.h"

namespace desktop {

// Where the mouse and the automation script put fingers and keys. Everything fed here reaches
// the event dispatcher at the input step of the next frame, in the order it was fed.
// Locations are design points. Main thread; must outlive the frames it feeds.
class TouchFeed {
public:
    void down(int id, const engine::Vec2& location) { _feed(Code::BEGAN, {{id, location}}); }
    void move(int id, const engine::Vec2& location) { _feed(Code::MOVED, {{id, location}}); }
    void up(int id, const engine::Vec2& location) { _feed(Code::ENDED, {{id, location}}); }
    // Several fingers in one event, as a two-finger pinch reports them.
    void downAll(const std::vector<engine::TouchPoint>& points) { _feed(Code::BEGAN, points); }
    void moveAll(const std::vector<engine::TouchPoint>& points) { _feed(Code::MOVED, points); }
    void upAll(const std::vector<engine::TouchPoint>& points) { _feed(Code::ENDED, points); }
    void cancelAll();  // every finger that is down
    void backKey(bool pressed);

    // The one finger of taps and drags, and the two of a pinch: `distance` apart, level, across
    // `centre`, with ids of their own.
    static constexpr int kSingleFinger = 0;
    static std::vector<engine::TouchPoint> pinchFingers(const engine::Vec2& centre, float distance);

private:
    using Code = engine::EventTouch::EventCode;
    void _feed(Code code, std::vector<engine::TouchPoint> points);

    engine::TouchInput _input;
};

}  // namespace desktop
