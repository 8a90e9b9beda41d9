#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

// Moves the node by an offset from where it is when the action starts.
class MoveBy : public ActionInterval {
public:
    static Ptr<MoveBy> create(float seconds, const Vec2& delta) {
        return Ptr<MoveBy>(new MoveBy(seconds, delta));
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        _start = target->getPosition();
    }
    void update(float t) override { _target->setPosition(_start + _delta * t); }

protected:
    MoveBy(float seconds, const Vec2& delta) : ActionInterval(seconds), _delta(delta) {}

private:
    Vec2 _start, _delta;
};

}  // namespace engine
