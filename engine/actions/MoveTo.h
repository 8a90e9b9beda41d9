/*
 * Moves a node in a straight line from the position read in startWithTarget to a fixed end, so the
 * start must come before the first update.
 */
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

// Moves the node to a position (through the node's own position setter).
class MoveTo : public ActionInterval {
public:
    static Ptr<MoveTo> create(float seconds, const Vec2& position) {
        return Ptr<MoveTo>(new MoveTo(seconds, position));
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        _start = target->getPosition();
    }
    // From x 10 to x 30, t = 0.5 gives 20 and t = 1.1 gives 32, as t is not clamped.
    void update(float t) override { _target->setPosition(_start + (_end - _start) * t); }

protected:
    MoveTo(float seconds, const Vec2& position) : ActionInterval(seconds), _end(position) {}

private:
    Vec2 _start, _end;
};

}  // namespace engine
