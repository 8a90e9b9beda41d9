/*
 * Turns touches and back-key presses into closures queued on the Director, which carry out the
 * dispatch when the queue runs; touches all pass through one shared input object.
 */
#include "desktop/TouchFeed.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/runtime/Director.h"

namespace desktop {

void TouchFeed::_feed(Code code, std::vector<engine::TouchPoint> points) {
    engine::Director::getInstance()->queueInput([this, code, points = std::move(points)] {
        _input.handle(code, points, *engine::Director::getInstance()->getEventDispatcher());
    });
}

std::vector<engine::TouchPoint> TouchFeed::pinchFingers(const engine::Vec2& centre,
                                                        float distance) {
    const engine::Vec2 half(distance / 2, 0);
    // Ids 1 and 2 stay clear of kSingleFinger, 0. Centre (100, 50) with distance 40 gives fingers
    // at (80, 50) and (120, 50).
    return {{1, centre - half}, {2, centre + half}};
}

void TouchFeed::cancelAll() {
    engine::Director::getInstance()->queueInput(
        [this] { _input.cancelAll(*engine::Director::getInstance()->getEventDispatcher()); });
}

void TouchFeed::backKey(bool pressed) {
    engine::Director::getInstance()->queueInput([pressed] {
        engine::EventKeyboard event(engine::EventKeyboard::KeyCode::KEY_BACK, pressed);
        engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    });
}

}  // namespace desktop
