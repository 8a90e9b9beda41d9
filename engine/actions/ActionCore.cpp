#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace engine {

namespace {
// Frame times summed in floating point may fall a hair short of the duration.
constexpr double _timeEpsilon = 1e-6;
}  // namespace

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
}

void ActionInterval::step(float dt) {
    _elapsed += std::max(0.f, dt);
    if (isDone())
        update(1);
    else
        update(static_cast<float>(_elapsed / _duration));
}

bool ActionInterval::isDone() const {
    return _elapsed >= _duration - _timeEpsilon;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    _done = true;
    update(1);
}

}  // namespace engine
