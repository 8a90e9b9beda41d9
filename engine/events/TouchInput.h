#pragma once

#include <map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"

namespace engine {

class EventDispatcher;

// One finger's position in an input event, in design points.
struct TouchPoint {
    int id;
    Vec2 location;
};

// Keeps the fingers that are down, by id, and turns raw input into touch events: a "began" for an
// id already down, or a move or end of an id that is not, is dropped.
class TouchInput {
public:
    void handle(EventTouch::EventCode code, const std::vector<TouchPoint>& points,
                EventDispatcher& dispatcher);
    void cancelAll(EventDispatcher& dispatcher);  // every finger that is down

private:
    std::map<int, Ptr<Touch>> _active;
};

}  // namespace engine
