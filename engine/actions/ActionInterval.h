#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action that lasts a while. Its first step already counts that frame's time.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return _elapsed; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

private:
    double _elapsed = 0;  // double: sums of frame times must reach the duration exactly
};

}  // namespace engine
