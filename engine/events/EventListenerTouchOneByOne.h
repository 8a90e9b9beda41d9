#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/events/EventListener.h"

namespace engine {

class Event;
class Touch;

// Hears touches one at a time. A touch whose "began" it answers true to is claimed: the listener
// then hears its moves and its end. When swallowing, a claimed touch goes to no one behind it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static Ptr<EventListenerTouchOneByOne> create() {
        return Ptr<EventListenerTouchOneByOne>(new EventListenerTouchOneByOne());
    }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

protected:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

private:
    friend class EventDispatcher;  // keeps the claims

    bool _hasClaimed(const Touch* t) const {
        return std::find(_claimed.begin(), _claimed.end(), t) != _claimed.end();
    }
    void _claim(const Touch* t) { _claimed.push_back(t); }
    void _release(const Touch* t) { std::erase(_claimed, t); }

    bool _swallow = false;
    std::vector<const Touch*> _claimed;
};

}  // namespace engine
