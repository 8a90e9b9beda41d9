#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Easing that starts fast and slows down exponentially.
class EaseExponentialOut : public ActionEase {
public:
    static Ptr<EaseExponentialOut> create(const Ptr<ActionInterval>& action) {
        return action ? Ptr<EaseExponentialOut>(new EaseExponentialOut(action)) : nullptr;
    }
    float ease(float t) const override;

protected:
    explicit EaseExponentialOut(Ptr<ActionInterval> action) : ActionEase(std::move(action)) {}
};

}  // namespace engine
