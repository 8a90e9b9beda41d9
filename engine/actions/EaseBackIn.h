#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Easing that draws back a little first, then goes (overshoot 1.70158).
class EaseBackIn : public ActionEase {
public:
    static Ptr<EaseBackIn> create(const Ptr<ActionInterval>& action) {
        return action ? Ptr<EaseBackIn>(new EaseBackIn(action)) : nullptr;
    }
    float ease(float t) const override;

protected:
    explicit EaseBackIn(Ptr<ActionInterval> action) : ActionEase(std::move(action)) {}
};

}  // namespace engine
