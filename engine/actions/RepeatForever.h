#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs an action again each time it ends, until stopped.
class RepeatForever : public Action {
public:
    static Ptr<RepeatForever> create(const Ptr<ActionInterval>& action);  // null for null

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

protected:
    explicit RepeatForever(Ptr<ActionInterval> action) : _inner(std::move(action)) {}

private:
    Ptr<ActionInterval> _inner;
};

}  // namespace engine
