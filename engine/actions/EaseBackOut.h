#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Easing that overshoots a little and settles (overshoot 1.70158).
class EaseBackOut : public ActionEase {
public:
    static Ptr<EaseBackOut> create(const Ptr<ActionInterval>& action) {
        return action ? Ptr<EaseBackOut>(new EaseBackOut(action)) : nullptr;
    }
    float ease(float t) const override;

protected:
    explicit EaseBackOut(Ptr<ActionInterval> action) : ActionEase(std::move(action)) {}
};

}  // namespace engine
