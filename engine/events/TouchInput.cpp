/*
 * Turns raw finger positions into at most one touch event per call, with one Touch object
 * following each finger from down to up. handle finishes its changes to the active map before it
 * dispatches, so listeners run against a settled map.
 */
#include "engine/events/TouchInput.h"

#include "engine/events/EventDispatcher.h"

namespace engine {

void TouchInput::handle(EventTouch::EventCode code, const std::vector<TouchPoint>& points,
                        EventDispatcher& dispatcher) {
    using Code = EventTouch::EventCode;
    std::vector<Ptr<Touch>> held;  // alive through the dispatch, even once off the active list
    std::vector<Touch*> touches;
    for (const TouchPoint& p : points) {
        auto it = _active.find(p.id);
        if (code == Code::BEGAN) {
            if (it != _active.end())
                continue;
            it = _active.emplace(p.id, makeRef<Touch>(p.id, p.location)).first;
        } else {
            if (it == _active.end())
                continue;
            it->second->_moveTo(p.location);
        }
        held.push_back(it->second);
        touches.push_back(it->second.get());
        // A second end for the same id in this batch finds nothing and is skipped.
        if (code == Code::ENDED || code == Code::CANCELLED)
            _active.erase(it);
    }
    if (touches.empty())
        return;
    EventTouch event(code, std::move(touches));
    dispatcher.dispatchEvent(&event);
}

void TouchInput::cancelAll(EventDispatcher& dispatcher) {
    // Collected first because handle erases from _active as it goes. Each touch is "moved" to
    // where it already is, so its delta becomes zero.
    std::vector<TouchPoint> points;
    for (const auto& [id, touch] : _active)
        points.push_back({id, touch->getLocation()});
    handle(EventTouch::EventCode::CANCELLED, points, dispatcher);
}

}  // namespace engine
