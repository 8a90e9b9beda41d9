#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action with an end. update(t) sets the state at progress t in [0, 1]; composite actions
// (sequence, spawn, easing) drive their parts through it.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    virtual void update(float t) = 0;

protected:
    explicit FiniteTimeAction(float duration) : _duration(duration > 0 ? duration : 0) {}

    float _duration;
};

}  // namespace engine
