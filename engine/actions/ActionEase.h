#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs an action along a curve of its progress instead of evenly.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The curve: progress in, eased progress out (0 -> 0, 1 -> 1, possibly beyond in between).
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(Ptr<ActionInterval> action);

private:
    Ptr<ActionInterval> _inner;
};

}  // namespace engine
