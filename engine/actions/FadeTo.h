#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"

namespace engine {

// Changes the node's own opacity to a value (0..255).
class FadeTo : public ActionInterval {
public:
    static Ptr<FadeTo> create(float seconds, uint8_t opacity) {
        return Ptr<FadeTo>(new FadeTo(seconds, opacity));
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        _start = target->getOpacity();
    }
    void update(float t) override {
        // An overshooting easing carries t past 0 or 1; opacity stops at its ends.
        _target->setOpacity(
            static_cast<uint8_t>(std::clamp(_start + (_end - _start) * t, 0.f, 255.f)));
    }

protected:
    FadeTo(float seconds, uint8_t opacity) : ActionInterval(seconds), _end(opacity) {}

private:
    float _start = 255;
    float _end;
};

}  // namespace engine
